#!/usr/bin/env python3
"""Writes the winget manifests of one Ourdin version (the multi-file format:
version, default locale, installer) for the setup program and the MSI that
were just built, with their sha256 and the MSI's product code.

  winget_manifest.py --version 1.2.1 --identifier fr.ourdin.app --host ourdin.fr
                     --download-url https://ourdin.fr/desktop/windows/
                     --setup Ourdin_1.2.1_x64-setup.exe --msi Ourdin_1.2.1_x64.msi
                     --output DIR

Writes DIR/Ourdin.Ourdin.yaml, DIR/Ourdin.Ourdin.locale.fr-FR.yaml and
DIR/Ourdin.Ourdin.installer.yaml.
"""
import argparse
import hashlib
import subprocess
import sys
from pathlib import Path

import yaml

PACKAGE = "Ourdin.Ourdin"
MANIFEST_VERSION = "1.12.0"
LOCALE = "fr-FR"

# The setup program's own exit codes (ourdin.nsi, README) as winget reads
# them. 6 installs Ourdin: only the WebView2 runtime is missing, which the
# manifest's dependency brings.
SETUP_SUCCESS_CODES = [6]
SETUP_RETURN_CODES = [
    (1, "cancelledByUser"),
    (3, "downgrade"),
    (4, "packageInUse"),
    (7, "alreadyInstalled"),
]


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()


def msi_property(msi, name):
    """A property of the MSI's Property table, read with msitools."""
    table = subprocess.run(["msiinfo", "export", str(msi), "Property"], check=True, capture_output=True,
                           text=True).stdout
    for line in table.splitlines():
        fields = line.split("\t")
        if len(fields) == 2 and fields[0] == name:
            return fields[1]
    raise SystemExit(f"{msi} has no {name} property")


def write(path, kind, document):
    header = f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{MANIFEST_VERSION}.schema.json\n\n"
    body = yaml.safe_dump(document, sort_keys=False, allow_unicode=True, default_flow_style=False)
    path.write_text(header + body, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for option in ("version", "identifier", "host", "download-url", "setup", "msi", "output"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    setup, msi = Path(options.setup), Path(options.msi)
    base = options.download_url if options.download_url.endswith("/") else options.download_url + "/"
    output = Path(options.output)
    output.mkdir(parents=True, exist_ok=True)
    common = {"PackageIdentifier": PACKAGE, "PackageVersion": options.version}

    write(output / f"{PACKAGE}.yaml", "version",
          {**common, "DefaultLocale": LOCALE, "ManifestType": "version", "ManifestVersion": MANIFEST_VERSION})

    write(output / f"{PACKAGE}.locale.{LOCALE}.yaml", "defaultLocale", {
        **common,
        "PackageLocale": LOCALE,
        "Publisher": "Ourdin",
        "PublisherUrl": f"https://{options.host}/",
        "PackageName": "Ourdin",
        "PackageUrl": f"https://{options.host}/",
        "License": "Propriétaire (tous droits réservés)",
        "ShortDescription": "Conception de vêtements (IA, patronage, simulation 3D)",
        "ManifestType": "defaultLocale",
        "ManifestVersion": MANIFEST_VERSION,
    })

    upgrade_code = msi_property(msi, "UpgradeCode")
    write(output / f"{PACKAGE}.installer.yaml", "installer", {
        **common,
        "Platform": ["Windows.Desktop"],
        "MinimumOSVersion": "10.0.0.0",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "Dependencies": {"PackageDependencies": [{"PackageIdentifier": "Microsoft.EdgeWebView2Runtime"}]},
        "Installers": [
            {
                "Architecture": "x64",
                "InstallerType": "nullsoft",
                "Scope": "user",
                "InstallerUrl": base + setup.name,
                "InstallerSha256": sha256(setup),
                "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S", "Custom": "/CURRENTUSER"},
                "InstallerSuccessCodes": SETUP_SUCCESS_CODES,
                "ExpectedReturnCodes": [{"InstallerReturnCode": code, "ReturnResponse": response}
                                        for code, response in SETUP_RETURN_CODES],
                "UpgradeBehavior": "install",
                # The per-user copy updates itself; winget leaves it to do so.
                "RequireExplicitUpgrade": True,
                "ProductCode": options.identifier,
                "AppsAndFeaturesEntries": [{"DisplayName": "Ourdin", "Publisher": "Ourdin",
                                            "ProductCode": options.identifier}],
            },
            {
                "Architecture": "x64",
                "InstallerType": "wix",
                "Scope": "machine",
                "InstallerUrl": base + msi.name,
                "InstallerSha256": sha256(msi),
                "ElevationRequirement": "elevationRequired",
                "UpgradeBehavior": "install",
                "ProductCode": msi_property(msi, "ProductCode"),
                "AppsAndFeaturesEntries": [{"DisplayName": "Ourdin", "Publisher": "Ourdin",
                                            "ProductCode": msi_property(msi, "ProductCode"),
                                            "UpgradeCode": upgrade_code}],
            },
        ],
        "ManifestType": "installer",
        "ManifestVersion": MANIFEST_VERSION,
    })
    return 0


if __name__ == "__main__":
    sys.exit(main())
