#!/usr/bin/python3
"""Builds the Debian package of a build folder and checks it as a packager would.

  check_package.py BUILD_DIR IDENTIFIER VERSION

Runs cpack into a temporary folder, then lintian (no error or warning may be
reported; lintian's own overrides, with their reasons, are the only way to
accept one), desktop-file-validate and appstreamcli validate on the files
the package holds, and checks its control fields and unpacked tree: the
exact file list, a stripped and hardened program, icons of the size their
folder says, a man page that renders without warnings, and texts that agree
with each other. The same package made for an apt repository (its address
and a throwaway public key given to cpack) must add exactly its apt source,
as a conffile that holds the key itself, and a copy of the key, and cpack
must refuse a half or bad repository configuration.
"""

import configparser
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

from PIL import Image

from check_hardening import missing_hardening

BUILD_DIR, IDENTIFIER, VERSION = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def program_files():
    return {
        "/usr/bin/ourdin",
        f"/usr/share/applications/{IDENTIFIER}.desktop",
        f"/usr/share/metainfo/{IDENTIFIER}.metainfo.xml",
        "/usr/share/man/man1/ourdin.1.gz",
        "/usr/share/doc/ourdin/copyright",
        "/usr/share/doc/ourdin/changelog.gz",
    } | {f"/usr/share/icons/hicolor/{n}x{n}/apps/{IDENTIFIER}.png" for n in ICON_SIZES}


def run(*command, check=True, env=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result


def cpack(out, *definitions, check=True):
    """The build's package, with CPack variables given as NAME=VALUE."""
    command = ["cpack", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", out]
    for definition in definitions:
        command += ["-D", definition]
    return run(*command, check=check)


def only_deb(out):
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    if len(debs) != 1:
        raise AssertionError(f"expected one package, found {debs}")
    return os.path.join(out, debs[0])


def tree_files(root):
    files = set()
    for folder, _, names in os.walk(root):
        for name in names:
            files.add("/" + os.path.relpath(os.path.join(folder, name), root))
    return files


def lintian_reports(test, deb):
    result = run("lintian", "--fail-on", "error,warning", "--display-info", deb, check=False)
    reported = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
    test.assertEqual(reported, [], result.stdout)
    test.assertEqual(result.returncode, 0, result.stdout + result.stderr)


def deb822_fields(path):
    """The fields of a one-paragraph deb822 file, as dpkg's own parser reads
    them (names in lower case, continuation lines joined by new lines)."""
    script = ("use Dpkg::Control::HashCore; use JSON::PP;"
              "my $c = Dpkg::Control::HashCore->new(allow_duplicate => 0); $c->load($ARGV[0]);"
              "print encode_json({ map { lc($_) => $c->{$_} } keys %$c });")
    return json.loads(run("perl", "-e", script, path).stdout)


def control_member(deb, name):
    """A file of the package's control archive, None when it has none."""
    result = run("dpkg-deb", "--info", deb, name, check=False)
    return result.stdout if result.returncode == 0 else None


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.TemporaryDirectory(prefix="ourdin-package-")
        out = os.path.join(cls.workdir.name, "out")
        cpack(out)
        cls.deb = only_deb(out)
        cls.ddebs = [os.path.join(out, f) for f in os.listdir(out) if f.endswith(".ddeb")]
        cls.root = os.path.join(cls.workdir.name, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)
        cls.fields = {}
        for line in run("dpkg-deb", "-f", cls.deb).stdout.splitlines():
            if line and not line[0].isspace():
                name, _, value = line.partition(":")
                cls.fields[name] = value.strip()

    @classmethod
    def tearDownClass(cls):
        cls.workdir.cleanup()

    def path(self, relative):
        return os.path.join(self.root, relative.lstrip("/"))

    def test_lintian_reports_nothing_above_information(self):
        lintian_reports(self, self.deb)

    def test_desktop_entry_and_metainfo_validate(self):
        desktop = self.path(f"/usr/share/applications/{IDENTIFIER}.desktop")
        result = run("desktop-file-validate", desktop, check=False)
        self.assertEqual((result.returncode, result.stdout.strip()), (0, ""), result.stdout + result.stderr)
        metainfo = self.path(f"/usr/share/metainfo/{IDENTIFIER}.metainfo.xml")
        result = run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo, check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_tree_holds_exactly_the_program_and_its_files(self):
        # No apt source, no key and no conffile: this build names no
        # repository.
        self.assertEqual(tree_files(self.root), program_files())
        self.assertIsNone(control_member(self.deb, "conffiles"))
        for size in ICON_SIZES:
            with Image.open(self.path(f"/usr/share/icons/hicolor/{size}x{size}/apps/{IDENTIFIER}.png")) as icon:
                self.assertEqual((icon.format, icon.size, icon.mode), ("PNG", (size, size), "RGBA"))

    def test_program_is_stripped_and_hardened(self):
        program = self.path("/usr/bin/ourdin")
        self.assertTrue(os.access(program, os.X_OK))
        sections = run("readelf", "-SW", program).stdout
        for section in (".symtab", ".debug_info", ".debug_line"):
            self.assertNotIn(f" {section} ", sections)
        self.assertEqual(missing_hardening(program, fortify=True), [])

    def test_debug_information_is_kept_beside_by_build_id(self):
        # Enough to read a crash report of this very build: the program's
        # debug information in ourdin-dbgsym, under the program's build id.
        self.assertEqual(len(self.ddebs), 1, self.ddebs)
        ddeb = self.ddebs[0]
        self.assertEqual(run("dpkg-deb", "-f", ddeb, "Package").stdout.strip(), "ourdin-dbgsym")
        self.assertEqual(run("dpkg-deb", "-f", ddeb, "Depends").stdout.strip(), f"ourdin (= {VERSION})")
        notes = run("readelf", "-n", self.path("/usr/bin/ourdin")).stdout
        build_id = re.search(r"Build ID: ([0-9a-f]{40})", notes).group(1)
        debug_root = os.path.join(self.workdir.name, "debug")
        run("dpkg-deb", "-x", ddeb, debug_root)
        debug = os.path.join(debug_root, f"usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug")
        self.assertTrue(os.path.isfile(debug), os.listdir(os.path.join(debug_root, "usr/lib/debug/.build-id")))
        # A function of the program's own, by its address in the stripped
        # program, named with its source file.
        symbols = run("nm", "-C", debug).stdout
        address = re.search(r"(?m)^([0-9a-f]+) [Tt] ourdin::build_context\(\)$", symbols).group(1)
        where = run("addr2line", "-f", "-C", "-e", debug, "0x" + address).stdout
        self.assertIn("ourdin::build_context()", where)
        self.assertRegex(where, r"shell/src/\w+\.cpp:\d+")

    def test_control_fields(self):
        self.assertEqual(self.fields["Package"], "ourdin")
        self.assertEqual(self.fields["Version"], VERSION)
        self.assertRegex(self.fields["Maintainer"], r"^[^<>@]+ <[^<>@\s]+@[^<>@\s]+\.[a-z]+>$")
        self.assertRegex(self.fields["Homepage"], r"^https://")
        self.assertEqual(self.fields["Section"], "graphics")
        # Computed from the program: versioned, with the C and C++ runtimes.
        depends = {}
        for item in self.fields["Depends"].split(","):
            match = re.fullmatch(r"\s*([a-z0-9.+-]+)(?:\s*\((.*)\))?\s*", item)
            self.assertIsNotNone(match, item)
            depends[match.group(1)] = match.group(2)
        self.assertIn("xdg-utils", depends)
        for library in ("libc6", "libstdc++6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libbrotli1"):
            self.assertRegex(depends.get(library) or "", r"^>= ", f"{library} in {depends}")
        # The dictionaries that spell checking takes by default.
        recommends = [item.strip() for item in self.fields.get("Recommends", "").split(",")]
        self.assertIn("hunspell-fr", recommends)
        self.assertIn("hunspell-en-us", recommends)

    def test_desktop_entry(self):
        entry = configparser.ConfigParser(interpolation=None, strict=True)
        entry.optionxform = str
        entry.read(self.path(f"/usr/share/applications/{IDENTIFIER}.desktop"), encoding="utf-8")
        group = entry["Desktop Entry"]
        self.assertEqual(group["Exec"], "ourdin")
        self.assertEqual(group["Icon"], IDENTIFIER)
        self.assertEqual(group["StartupNotify"], "true")
        # The class of the window the program maps, as X and Wayland see it.
        self.assertEqual(group["StartupWMClass"], "ourdin")
        for key in ("GenericName", "Comment", "Keywords"):
            self.assertTrue(group.get(key), key)
            self.assertTrue(group.get(f"{key}[fr]"), f"{key}[fr]")
            self.assertNotEqual(group[key], group[f"{key}[fr]"], key)

    def test_metainfo_names_the_package_contents(self):
        component = ET.parse(self.path(f"/usr/share/metainfo/{IDENTIFIER}.metainfo.xml")).getroot()
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        self.assertEqual(component.findtext("id"), IDENTIFIER)
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"), f"{IDENTIFIER}.desktop")
        self.assertEqual(component.findtext("provides/binary"), "ourdin")
        self.assertEqual(component.findtext("url[@type='homepage']"), self.fields["Homepage"])
        self.assertEqual(component.find("releases/release").get("version"), VERSION)
        self.assertIsNotNone(component.find("content_rating"))
        languages = {p.get(lang) for p in component.findall("description/p")}
        self.assertEqual(languages, {None, "fr"})

    def test_man_page_renders_and_tells_where_files_are(self):
        page = self.path("/usr/share/man/man1/ourdin.1.gz")
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        result = run("man", "--warnings", "-l", page, env=env)
        self.assertEqual(result.stderr.strip(), "")
        text = result.stdout
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT"):
            self.assertRegex(text, rf"(?m)^{heading}$")
        self.assertIn(f"$XDG_DATA_HOME/{IDENTIFIER}/", text)
        self.assertIn(f"$XDG_CACHE_HOME/{IDENTIFIER}/", text)

    def test_copyright_and_changelog(self):
        with open(self.path("/usr/share/doc/ourdin/copyright"), encoding="utf-8") as f:
            copyright_text = f.read()
        self.assertRegex(copyright_text, r"(?m)^Copyright: \d{4} Ourdin$")
        self.assertIn("All rights reserved", copyright_text)
        changelog = os.path.join(self.workdir.name, "changelog")
        with gzip.open(self.path("/usr/share/doc/ourdin/changelog.gz")) as src, open(changelog, "wb") as dst:
            dst.write(src.read())
        self.assertEqual(run("dpkg-parsechangelog", "-l", changelog, "-S", "Version").stdout.strip(), VERSION)
        self.assertEqual(run("dpkg-parsechangelog", "-l", changelog, "-S", "Maintainer").stdout.strip(),
                         self.fields["Maintainer"])


class PackageWithAptSource(unittest.TestCase):
    """The package made for a signed apt repository: the address and a
    public key made for the test, given to cpack as a packager may."""

    URL = "https://paquets.ourdin.invalid/debian/"

    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.TemporaryDirectory(prefix="ourdin-package-apt-")
        cls.addClassCleanup(cls.workdir.cleanup)
        home = cls.file("gnupg")
        os.mkdir(home, 0o700)
        cls.gpg_env = dict(os.environ, GNUPGHOME=home)
        cls.addClassCleanup(run, "gpgconf", "--kill", "all", env=cls.gpg_env, check=False)
        # The current key and its successor, shipped together before the
        # successor signs.
        for user_id in ("Archive <archive@ourdin.invalid>", "Next archive <next@ourdin.invalid>"):
            run("gpg", "--batch", "--passphrase", "", "--quick-gen-key", user_id,
                "ed25519", "sign", "never", env=cls.gpg_env)
        cls.keys = {}
        # A binary public key file here; the apt repository test gives an
        # armored one.
        for name, command, user_ids in (
                ("public.gpg", "--export", ["archive@ourdin.invalid", "next@ourdin.invalid"]),
                ("secret.gpg", "--export-secret-keys", ["archive@ourdin.invalid"]),
                ("secret.asc", "--export-secret-keys", ["archive@ourdin.invalid"])):
            armor = ["--armor"] if name.endswith(".asc") else []
            result = subprocess.run(["gpg", "--batch", "--pinentry-mode", "loopback", "--passphrase", "",
                                     command, *armor, *user_ids],
                                    capture_output=True, env=cls.gpg_env, check=True)
            cls.keys[name] = cls.file(name)
            with open(cls.keys[name], "wb") as f:
                f.write(result.stdout)
        out = cls.file("out")
        cpack(out, f"CPACK_OURDIN_APT_REPOSITORY_URL={cls.URL}",
              f"CPACK_OURDIN_APT_REPOSITORY_KEY={cls.keys['public.gpg']}")
        cls.deb = only_deb(out)
        cls.root = cls.file("root")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def file(cls, name):
        return os.path.join(cls.workdir.name, name)

    def fingerprints(self, key):
        """The primary keys' fingerprints in OpenPGP data, armored or not."""
        listing = subprocess.run(["gpg", "--batch", "--with-colons", "--show-keys"], input=key,
                                 capture_output=True, env=self.gpg_env, check=True).stdout.decode()
        records = [line.split(":") for line in listing.splitlines()]
        return [fpr[9] for pub, fpr in zip(records, records[1:]) if pub[0] == "pub" and fpr[0] == "fpr"]

    def test_lintian_reports_nothing_above_information(self):
        lintian_reports(self, self.deb)

    def test_adds_the_apt_source_as_a_conffile_and_the_key(self):
        source = f"/etc/apt/sources.list.d/{IDENTIFIER}.sources"
        keyring = f"/usr/share/keyrings/{IDENTIFIER}.gpg"
        overrides = "/usr/share/lintian/overrides/ourdin"
        preferences = f"/etc/apt/preferences.d/{IDENTIFIER}.pref"
        self.assertEqual(tree_files(self.root), program_files() | {source, keyring, overrides, preferences})
        self.assertEqual(control_member(self.deb, "conffiles"), source + "\n" + preferences + "\n")
        for path in (source, keyring, overrides, preferences):
            self.assertEqual(os.stat(self.root + path).st_mode & 0o777, 0o644, path)
        with open(self.root + keyring, "rb") as got, open(self.keys["public.gpg"], "rb") as given:
            self.assertEqual(got.read(), given.read())
        fields = deb822_fields(self.root + source)
        # The key itself, not a file's name: `apt remove` keeps this conffile
        # and removes the key file, and apt must still check the repository.
        signed_by = fields.pop("signed-by")
        self.assertEqual(fields, {"types": "deb", "uris": self.URL, "suites": "stable", "components": "main"})
        self.assertRegex(signed_by, r"^\n?-----BEGIN PGP PUBLIC KEY BLOCK-----\n\n[A-Za-z0-9+/=\n]+"
                                    r"\n-----END PGP PUBLIC KEY BLOCK-----$")
        with open(self.keys["public.gpg"], "rb") as f:
            given = self.fingerprints(f.read())
        self.assertEqual(len(given), 2)
        self.assertEqual(self.fingerprints(signed_by.encode()), given)

    def test_half_or_bad_configuration_is_refused(self):
        text = self.file("not-a-key.txt")
        with open(text, "w") as f:
            f.write("not a key\n")
        # Starts as a public key would.
        public_then_secret = self.file("public-then-secret.gpg")
        with open(public_then_secret, "wb") as f:
            for name in ("public.gpg", "secret.gpg"):
                with open(self.keys[name], "rb") as part:
                    f.write(part.read())
        url, key = "CPACK_OURDIN_APT_REPOSITORY_URL", "CPACK_OURDIN_APT_REPOSITORY_KEY"
        cases = [
            ("address alone", [f"{url}={self.URL}"], r"go together"),
            ("key alone", [f"{key}={self.keys['public.gpg']}"], r"go together"),
            ("not http", [f"{url}=ftp://paquets.ourdin.invalid/", f"{key}={self.keys['public.gpg']}"],
             r"http:// or https://"),
            ("space in the address", [f"{url}=https://paquets.ourdin.invalid/a b/", f"{key}={self.keys['public.gpg']}"],
             r"without spaces"),
            ("relative key path", [f"{url}={self.URL}", f"{key}=public.gpg"], r"absolute path"),
            ("binary secret key", [f"{url}={self.URL}", f"{key}={self.keys['secret.gpg']}"], r"is a secret key"),
            ("armored secret key", [f"{url}={self.URL}", f"{key}={self.keys['secret.asc']}"], r"is a secret key"),
            ("public key then secret key", [f"{url}={self.URL}", f"{key}={public_then_secret}"],
             r"holds a secret key"),
            ("not a key", [f"{url}={self.URL}", f"{key}={text}"], r"not an OpenPGP public key"),
        ]
        for number, (name, definitions, message) in enumerate(cases):
            with self.subTest(name):
                out = self.file(f"out-refused-{number}")
                result = cpack(out, *definitions, check=False)
                self.assertNotEqual(result.returncode, 0, result.stdout + result.stderr)
                # CMake wraps its messages.
                self.assertRegex(" ".join((result.stdout + result.stderr).split()), message)
                self.assertFalse(os.path.isdir(out) and any(f.endswith(".deb") for f in os.listdir(out)))


if __name__ == "__main__":
    if BUILD_DIR is None:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
