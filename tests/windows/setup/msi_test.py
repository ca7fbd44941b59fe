#!/usr/bin/env python3
"""The MSI package and the winget manifests of the windows-release build.
Under Wine, in the throwaway prefix of scripts/test-windows.sh: installed
with msiexec /qn, its program started on the stand-in runtime, upgraded,
refused, removed, kept apart from the setup program; without Wine: signed
and verified, and the winget manifests read back.

  msi_test.py CASE --wine WINE --build-json SETUP_BUILD_JSON --msi-json MSI_BUILD_JSON
              --runtime DLL --lanceur DIR --identifier ID --version VERSION --app-url URL
              --readme README

Packages of another version are made from the same .wxs and command line
(msi_build.json) in a scratch folder. Exits 0 when the case passes, 1 when
it fails, 77 when it cannot run here.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import yaml

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from runtime_test import SKIPPED, Runtime, Skip, check, launcher, served, windows_equal  # noqa: E402
from setup_test import UNINSTALL_KEY, Context, read_shortcut, run_installed  # noqa: E402

POLICY_KEY = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Ourdin"
# The package's own key: where it installed, and the UPDATES it was given.
KEPT_KEY = "HKEY_LOCAL_MACHINE\\Software\\Ourdin"
EXIT_MSI_INSTALLED = 7
# msiexec's own codes.
MSI_SUCCESS = 0


class MsiContext(Context):
    def __init__(self, options):
        super().__init__(options)
        self.msi_build = json.loads(Path(options.msi_json).read_text(encoding="utf-8"))
        self.aumid_key = "HKEY_LOCAL_MACHINE\\Software\\Classes\\AppUserModelId\\" + options.identifier
        # Windows puts a per-machine package's shortcut into the common Start
        # menu; Wine's msiexec puts it into the user's.
        self.msi_shortcuts = (self.machine_start_menu, self.start_menu)

    def msi_define(self, name):
        for define in self.msi_build["defines"]:
            if define.startswith(name + "="):
                return define[len(name) + 1:]
        raise KeyError(name)

    def make_msi(self, name, version, program, loader=None):
        """A package made from the same .wxs and files, with another version
        and program, and optionally a WebView2Loader.dll."""
        stage = self.scratch / ("stage-" + name)
        shutil.copytree(self.msi_build["stage"], stage, dirs_exist_ok=True)
        shutil.copy(program, stage / "ourdin.exe")
        defines = [d for d in self.msi_build["defines"] if not d.startswith("Version=")] + [f"Version={version}"]
        if loader is not None:
            shutil.copy(loader, stage / "WebView2Loader.dll")
            defines.append("WebView2Loader=WebView2Loader.dll")
        output = self.scratch / name
        subprocess.run([self.msi_build["wixl"], "-a", "x64", *[a for d in defines for a in ("-D", d)], "-o",
                        str(output), self.msi_build["source"]], cwd=stage, check=True, capture_output=True)
        return output

    def msiexec(self, *arguments):
        return self.run("msiexec", *arguments)

    def products(self):
        """{product code: uninstall entry values} of every installed Ourdin
        MSI (one per product code under the HKLM uninstall key)."""
        export = self.scratch / "uninstall.reg"
        export.unlink(missing_ok=True)
        subprocess.run([self.wine, "reg", "export", "HKEY_LOCAL_MACHINE\\" + UNINSTALL_KEY.rstrip("\\"),
                        self.prefix.windows_path(export), "/reg:64", "/y"], env=self.environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        codes = re.findall(r"^\[HKEY_LOCAL_MACHINE\\.*\\Uninstall\\(\{[0-9A-F-]{36}\})\]\r?$",
                           export.read_bytes().decode("utf-16"), re.M)
        found = {}
        for code in codes:
            values = self.registry("HKEY_LOCAL_MACHINE\\" + UNINSTALL_KEY + code)
            if values and values.get("DisplayName") == "Ourdin":
                found[code] = values
        return found

    def msi_shortcut(self):
        present = [s for s in self.msi_shortcuts if s.exists()]
        check.assertEqual(len(present), 1, "not one Start-menu shortcut")
        return present[0]

    def reset(self):
        for code in self.products():
            self.msiexec("/x", code, "/qn")
        for key in (POLICY_KEY, KEPT_KEY, self.aumid_key):
            subprocess.run([self.wine, "reg", "delete", key, "/f", "/reg:64"], env=self.environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        super().reset()


def msi_installed_as_expected(context, version, program):
    """One Ourdin product of `version`: its files, shortcut, uninstall entry
    and AppUserModelId registration."""
    folder = context.machine_folder
    check.assertEqual((folder / "ourdin.exe").read_bytes(), program, "ourdin.exe is not the package's program")
    exe = context.prefix.windows_path(folder / "ourdin.exe")
    link = read_shortcut(context.msi_shortcut())
    check.assertTrue(windows_equal(link.get("target", ""), exe), f"the shortcut points at {link}")
    working_dir = link.get("working_dir", "").rstrip("\\")
    check.assertTrue(windows_equal(working_dir, context.prefix.windows_path(folder)), link)
    products = context.products()
    check.assertEqual(len(products), 1, f"not one Ourdin product: {products}")
    (code, values), = products.items()
    host = context.build_define("APP_HOST")
    expected = {"DisplayName": "Ourdin", "DisplayVersion": version, "Publisher": "Ourdin",
                "HelpLink": f"https://{host}/", "URLInfoAbout": f"https://{host}/", "NoModify": 1, "NoRepair": 1,
                "WindowsInstaller": 1}
    check.assertEqual({name: values.get(name) for name in expected}, expected)
    check.assertTrue(windows_equal(values.get("InstallLocation", "").rstrip("\\"),
                                   context.prefix.windows_path(folder)), values)
    # Windows Installer keeps the product's icon for "Apps & features".
    icon = context.prefix.root / "drive_c" / "windows" / "Installer" / code / "ourdin.ico"
    check.assertEqual(icon.read_bytes(), Path(context.build_define("ICON")).read_bytes())
    check.assertEqual(context.registry(context.aumid_key), {
        "DisplayName": "Ourdin", "IconUri": context.prefix.windows_path(folder / "ourdin.png")})
    check.assertTrue((folder / "ourdin.png").is_file())
    check.assertTrue(windows_equal(context.registry(KEPT_KEY).get("InstallLocation", "").rstrip("\\"),
                                   context.prefix.windows_path(folder)))
    return code


def msi_removed(context):
    check.assertFalse(context.machine_folder.exists(), "the program folder is left")
    check.assertFalse(any(s.exists() for s in context.msi_shortcuts), "the Start-menu shortcut is left")
    check.assertEqual(context.products(), {}, "an uninstall entry is left")
    for key in (context.aumid_key, POLICY_KEY, KEPT_KEY):
        check.assertIsNone(context.registry(key), f"{key} is left")


def user_data(context):
    """A profile and a download of the user's, to be kept."""
    (context.profile / "EBWebView").mkdir(parents=True, exist_ok=True)
    (context.profile / "EBWebView" / "Cookies").write_bytes(b"session")
    context.prefix.downloads.mkdir(parents=True, exist_ok=True)
    (context.prefix.downloads / "patron.pdf").write_bytes(b"the user's own file\n")


def user_data_kept(context):
    check.assertEqual((context.profile / "EBWebView" / "Cookies").read_bytes(), b"session", "the profile went")
    check.assertEqual((context.prefix.downloads / "patron.pdf").read_bytes(), b"the user's own file\n")


# The cases

def case_install(context):
    """msiexec /i /qn UPDATES=0: the program, shortcut, uninstall entry and
    AppUserModelId key, the policy value; the installed program serves the
    launcher on the stand-in runtime; /x leaves nothing of the package and
    keeps the user's profile and Downloads. A package with a
    WebView2Loader.dll installs and removes it too."""
    user_data(context)
    msi = context.msi_build["msi"]
    check.assertEqual(context.msiexec("/i", msi, "/qn", "UPDATES=0"), MSI_SUCCESS, "the silent install failed")
    msi_installed_as_expected(context, context.options.version, context.program_bytes())
    check.assertEqual(context.registry(POLICY_KEY), {"Updates": 0}, "UPDATES=0 did not write the policy")
    with Runtime(context.prefix, context.options.runtime):
        run = run_installed(context, context.machine_folder / "ourdin.exe")
    address, _ = launcher(run)
    _, body = served(run, address)
    check.assertEqual(body, (Path(context.options.lanceur) / "index.html").read_bytes())
    check.assertEqual(run.status, 0, run.dump())

    check.assertEqual(context.msiexec("/x", msi, "/qn"), MSI_SUCCESS, "the silent removal failed")
    msi_removed(context)
    user_data_kept(context)

    # A packager's WebView2Loader.dll goes beside the program and away with it.
    loader = context.scratch / "WebView2Loader.dll"
    loader.write_bytes(b"a packager's loader")
    program = context.scratch / "ourdin.exe"
    program.write_bytes(context.program_bytes())
    with_loader = context.make_msi("Ourdin_loader_x64.msi", context.options.version, program, loader)
    check.assertEqual(context.msiexec("/i", with_loader, "/qn"), MSI_SUCCESS)
    check.assertEqual((context.machine_folder / "WebView2Loader.dll").read_bytes(), loader.read_bytes())
    check.assertEqual(context.msiexec("/x", with_loader, "/qn"), MSI_SUCCESS)
    msi_removed(context)


def case_upgrade(context):
    """1.2.0 (UPDATES=2) then this version: one product, replaced in place,
    the user's data and the policy kept; 1.2.0 over it and a wrong UPDATES
    are refused and change nothing."""
    older_program = context.scratch / "ourdin-1.2.0.exe"
    older_program.write_bytes(context.program_bytes() + b"\0older build")
    older = context.make_msi("Ourdin_1.2.0_x64.msi", "1.2.0", older_program)
    msi = context.msi_build["msi"]
    check.assertEqual(context.msiexec("/i", older, "/qn", "UPDATES=2"), MSI_SUCCESS)
    msi_installed_as_expected(context, "1.2.0", older_program.read_bytes())
    user_data(context)

    check.assertEqual(context.msiexec("/i", msi, "/qn"), MSI_SUCCESS, "the upgrade failed")
    code = msi_installed_as_expected(context, context.options.version, context.program_bytes())
    check.assertEqual(context.registry(POLICY_KEY), {"Updates": 2}, "the upgrade lost the policy")
    user_data_kept(context)

    for refused in ((older, "/qn"), (msi, "/qn", "UPDATES=off")):
        check.assertNotEqual(context.msiexec("/i", *refused), MSI_SUCCESS, f"{refused} was not refused")
        check.assertEqual(msi_installed_as_expected(context, context.options.version, context.program_bytes()),
                          code, "the installed product changed")
        check.assertEqual(context.registry(POLICY_KEY), {"Updates": 2})

    check.assertEqual(context.msiexec("/x", code, "/qn"), MSI_SUCCESS)
    msi_removed(context)
    user_data_kept(context)


def case_coexistence(context):
    """The MSI and the setup program never share a folder or an entry: the
    MSI refuses to install over the setup's per-machine copy, and the setup
    refuses both scopes while the MSI is installed."""
    setup = context.build["setup"]
    msi = context.msi_build["msi"]
    check.assertEqual(context.install(setup, "/ALLUSERS"), 6)
    setup_program = (context.machine_folder / "ourdin.exe").read_bytes()
    check.assertNotEqual(context.msiexec("/i", msi, "/qn"), MSI_SUCCESS, "the MSI installed over the setup's copy")
    check.assertEqual(context.products(), {})
    check.assertEqual((context.machine_folder / "ourdin.exe").read_bytes(), setup_program)
    check.assertTrue((context.machine_folder / "Uninstall.exe").is_file())
    check.assertEqual(context.uninstall(context.machine_folder), 0)

    check.assertEqual(context.msiexec("/i", msi, "/qn"), MSI_SUCCESS)
    check.assertIsNone(context.registry(POLICY_KEY), "a policy value without UPDATES")
    for scope in ((), ("/ALLUSERS",)):
        check.assertEqual(context.install(setup, *scope), EXIT_MSI_INSTALLED, f"the setup {scope} did not refuse")
    check.assertFalse(context.user_folder.exists(), "the setup installed per user beside the MSI")
    check.assertIsNone(context.registry(context.key))
    check.assertIsNone(context.registry(context.machine_key))
    msi_installed_as_expected(context, context.options.version, context.program_bytes())
    check.assertEqual(context.msiexec("/x", msi, "/qn"), MSI_SUCCESS)
    msi_removed(context)


def case_signing(context):
    """Signed by the build's signing step with a throwaway self-signed
    certificate, the MSI's SHA-256 Authenticode signature verifies; only
    the certificate's trust fails."""
    key, certificate = context.scratch / "key.pem", context.scratch / "certificate.pem"
    # No time-stamp server here: a throwaway signature is the one kind allowed without.
    os.environ["OURDIN_SIGN_WITHOUT_TIMESTAMP"] = "1"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key), "-out",
                    str(certificate), "-days", "2", "-subj", "/CN=Ourdin test signing", "-addext",
                    "extendedKeyUsage=codeSigning"], check=True, capture_output=True)
    signed = context.scratch / "Ourdin_signed_x64.msi"
    shutil.copy(context.msi_build["msi"], signed)
    subprocess.run(["/bin/sh", context.msi_build["sign_script"], str(certificate), str(key), "", str(signed)],
                   check=True)
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", str(certificate), "-in", str(signed)],
                            capture_output=True, text=True)
    check.assertIn("Signature verification: ok", result.stdout, result.stdout + result.stderr)
    check.assertIn("sha256", result.stdout.lower(), result.stdout)
    untrusted = subprocess.run(["osslsigncode", "verify", "-in", str(signed)], capture_output=True, text=True)
    check.assertNotEqual(untrusted.returncode, 0, "a self-signed certificate counted as trusted")
    # One byte changed in the signed package (in its string pool, which the
    # signature covers, unlike free sectors): the signature no longer holds.
    data = bytearray(signed.read_bytes())
    at = data.find(b"https://")
    check.assertGreater(at, 0)
    data[at] ^= 0x20
    tampered = context.scratch / "Ourdin_tampered_x64.msi"
    tampered.write_bytes(bytes(data))
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", str(certificate), "-in", str(tampered)],
                            capture_output=True, text=True)
    check.assertNotIn("Signature verification: ok", result.stdout, "a changed package still verified")


POLICY_NAMESPACE = "{http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions}"


def case_policy_templates(context):
    """The ADMX names the key and value that the MSI writes, with the three
    agreed values, and the crash reports' value (1 on, 0 off) in the same
    key, as the program reads them; each language's ADML has every string
    and presentation the ADMX refers to (the Group Policy editor refuses a
    template that lacks one)."""
    import xml.etree.ElementTree as ElementTree
    folder = Path(context.msi_build["policies"])
    admx_text = (folder / "ourdin.admx").read_text(encoding="utf-8")
    admx = ElementTree.fromstring(admx_text)
    policies = admx.findall(f".//{POLICY_NAMESPACE}policy")
    check.assertEqual([(p.get("name"), p.get("key"), p.get("class")) for p in policies],
                      [("Updates", "SOFTWARE\\Policies\\Ourdin", "Both"),
                       ("CrashReports", "SOFTWARE\\Policies\\Ourdin", "Both")])
    crash_reports = policies[1]
    check.assertEqual(crash_reports.get("valueName"), "CrashReports")
    check.assertEqual([(state, int(crash_reports.find(f"{POLICY_NAMESPACE}{state}/{POLICY_NAMESPACE}decimal").get("value")))
                       for state in ("enabledValue", "disabledValue")], [("enabledValue", 1), ("disabledValue", 0)])
    enum = policies[0].find(f"{POLICY_NAMESPACE}elements/{POLICY_NAMESPACE}enum")
    check.assertEqual(enum.get("valueName"), "Updates")
    check.assertEqual([int(d.get("value")) for d in enum.iter(f"{POLICY_NAMESPACE}decimal")], [0, 1, 2])

    registry = subprocess.run(["msiinfo", "export", context.msi_build["msi"], "Registry"], check=True,
                              capture_output=True, text=True).stdout
    written = [line.split("\t") for line in registry.splitlines() if line.endswith("\tUpdatePolicy")]
    check.assertIn(["2", policies[0].get("key"), "Updates", "#[UPDATES]"], [row[1:5] for row in written],
                   "the MSI writes another key or value than the template describes")

    strings = set(re.findall(r"\$\(string\.([^)]+)\)", admx_text))
    presentations = set(re.findall(r"\$\(presentation\.([^)]+)\)", admx_text))
    check.assertTrue(strings and presentations)
    for language in ("fr-FR", "en-US"):
        adml = ElementTree.parse(folder / language / "ourdin.adml").getroot()
        defined = {e.get("id"): (e.text or "").strip() for e in adml.iter(f"{POLICY_NAMESPACE}string")}
        check.assertEqual(strings - set(defined), set(), f"{language}: strings missing")
        check.assertTrue(all(defined[name] for name in strings), f"{language}: an empty string")
        shown = {e.get("id"): e for e in adml.iter(f"{POLICY_NAMESPACE}presentation")}
        check.assertEqual(presentations - set(shown), set(), f"{language}: presentations missing")
        check.assertEqual([e.get("refId") for e in shown["Updates"]], [enum.get("id")])
        check.assertIn("HKLM", defined["Updates_Explain"])
        check.assertIn("DWORD value CrashReports" if language == "en-US" else "valeur DWORD CrashReports",
                       defined["CrashReports_Explain"])


def readme_exit_codes(readme):
    """The setup's exit codes as the README documents them: {code: text}."""
    text = Path(readme).read_text(encoding="utf-8")
    found = re.search(r"Exit codes of the setup:(.*?)\n\n", text, re.S)
    check.assertIsNotNone(found, "the README documents no exit codes")
    items = " ".join(found.group(1).split()).rstrip(".").split("; ")
    return {int(item.split(" ", 1)[0]): item.split(" ", 1)[1] for item in items}


# What each winget answer must correspond to in the README's wording.
RESPONSE_WORDING = {"cancelledByUser": "cancelled", "downgrade": "newer version", "packageInUse": "kept running",
                    "alreadyInstalled": "MSI"}


def case_winget(context):
    """The build's winget manifests parse as YAML, name the files that were
    built by their sha256 and the MSI by its product code, and map exactly
    the exit codes the README documents."""
    folder = Path(context.msi_build["winget"])
    subprocess.run(["/usr/bin/python3", context.msi_build["winget_script"], "--version", context.options.version,
                    "--identifier", context.options.identifier, "--host", context.build_define("APP_HOST"),
                    "--download-url", "https://example.org/d", "--setup", context.msi_build["setup"],
                    "--msi", context.msi_build["msi"], "--output", str(context.scratch / "winget")], check=True)
    for generated in (folder, context.scratch / "winget"):
        names = sorted(p.name for p in generated.iterdir())
        check.assertEqual(names, ["Ourdin.Ourdin.installer.yaml", "Ourdin.Ourdin.locale.fr-FR.yaml",
                                  "Ourdin.Ourdin.yaml"])
        documents = {name: yaml.safe_load((generated / name).read_text(encoding="utf-8")) for name in names}
        versions = {d["ManifestVersion"] for d in documents.values()}
        check.assertEqual(len(versions), 1, versions)
        check.assertEqual({d["ManifestType"] for d in documents.values()}, {"version", "defaultLocale", "installer"})
        check.assertEqual({d["PackageVersion"] for d in documents.values()}, {context.options.version})
        installers = {i["InstallerType"]: i for i in documents["Ourdin.Ourdin.installer.yaml"]["Installers"]}
        check.assertEqual(set(installers), {"nullsoft", "wix"})
        for kind, built in (("nullsoft", context.msi_build["setup"]), ("wix", context.msi_build["msi"])):
            check.assertEqual(installers[kind]["InstallerSha256"],
                              hashlib.sha256(Path(built).read_bytes()).hexdigest().upper(), kind)
            check.assertTrue(installers[kind]["InstallerUrl"].endswith("/" + Path(built).name))
        product_code = subprocess.run(["msiinfo", "export", context.msi_build["msi"], "Property"], check=True,
                                      capture_output=True, text=True).stdout
        check.assertIn("ProductCode\t" + installers["wix"]["ProductCode"] + "\n", product_code.replace("\r", ""))
        check.assertEqual((installers["nullsoft"]["Scope"], installers["wix"]["Scope"]), ("user", "machine"))
        check.assertEqual(installers["nullsoft"]["ProductCode"], context.options.identifier)
        check.assertIs(installers["nullsoft"]["RequireExplicitUpgrade"], True)
        check.assertNotIn("RequireExplicitUpgrade", installers["wix"])
        check.assertEqual(installers["nullsoft"]["InstallerSwitches"]["Silent"], "/S")

        documented = readme_exit_codes(context.options.readme)
        for code in installers["nullsoft"]["InstallerSuccessCodes"]:
            check.assertIn("installed", documented.get(code, ""), f"success code {code} is not documented so")
        for expected in installers["nullsoft"]["ExpectedReturnCodes"]:
            code, response = expected["InstallerReturnCode"], expected["ReturnResponse"]
            check.assertIn(RESPONSE_WORDING[response], documented.get(code, ""),
                           f"exit code {code} ({response}) does not match the README: {documented}")


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}
WITHOUT_WINE = {"signing", "winget", "policy_templates"}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(CASES))
    for option in ("wine", "build-json", "msi-json", "runtime", "lanceur", "identifier", "version", "app-url",
                   "readme"):
        parser.add_argument("--" + option, required=True)
    options = parser.parse_args()
    options.output = str(Path(options.msi_json).parent)
    if not Path(json.loads(Path(options.msi_json).read_text(encoding="utf-8"))["msi"]).is_file():
        print("the MSI has not been built (cmake --build --preset windows-release)")
        return 1
    if options.case not in WITHOUT_WINE:
        if not os.environ.get("DISPLAY"):
            print("needs an X display (DISPLAY is not set)")
            return 1
        if not os.environ.get("OURDIN_THROWAWAY_WINEPREFIX"):
            print("SKIPPED: installs into the Wine prefix: only in a throwaway prefix (scripts/test-windows.sh)")
            return SKIPPED
    context = MsiContext(options)
    try:
        if options.case not in WITHOUT_WINE:
            context.reset()
        CASES[options.case](context)
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        return SKIPPED
    except AssertionError as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        if options.case not in WITHOUT_WINE:
            context.reset()
        shutil.rmtree(context.scratch, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
