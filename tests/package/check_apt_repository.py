#!/usr/bin/python3
"""The Debian package's update path through apt, end to end.

  check_apt_repository.py BUILD_DIR IDENTIFIER

Makes a throwaway signing key, builds the Debian package of BUILD_DIR with
its apt source pointed at a repository served on loopback, publishes that
package as 1.2.0 and then 1.2.1 with scripts/apt-repository.sh, and runs apt
with a private state folder and the very apt source the package installs,
with no key file anywhere, as on a system where `apt remove` kept only that
source (a conffile): apt must take each published version as the candidate
and fetch exactly the package that was published, and must refuse an index
that was edited, left unsigned or signed by another key, keeping what it
trusted.
"""

import functools
import getpass
import gzip
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

BUILD_DIR, IDENTIFIER = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "apt-repository.sh")
SOURCE_PATH = f"/etc/apt/sources.list.d/{IDENTIFIER}.sources"
PREFERENCES_PATH = f"/etc/apt/preferences.d/{IDENTIFIER}.pref"


def run(*command, check=True, env=None, cwd=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env, cwd=cwd)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_head(self):
        # Every index here is published within the same second or two, and the
        # copies keep their times, so a later one can carry the same timestamp
        # as the one apt already has: always answer in full, never "304".
        del self.headers["If-Modified-Since"]
        return super().send_head()


class GnuPG:
    """A keyring of its own, with one secret key made for the test."""

    def __init__(self, home, user_id, expires="never"):
        os.makedirs(home, mode=0o700)
        self.env = dict(os.environ, GNUPGHOME=home)
        run("gpg", "--batch", "--passphrase", "", "--quick-gen-key", user_id, "ed25519", "sign", expires,
            env=self.env)
        self.user_id = user_id

    def export_public(self, path, armor):
        result = subprocess.run(["gpg", "--batch", "--export"] + (["--armor"] if armor else []) + [self.user_id],
                                capture_output=True, env=self.env, check=True)
        with open(path, "wb") as f:
            f.write(result.stdout)

    def armored_public(self):
        return run("gpg", "--batch", "--export", "--armor", self.user_id, env=self.env).stdout

    def publish(self, repository, *debs, clock=None):
        env = dict(self.env, OURDIN_APT_SIGNING_KEY=self.user_id, **(clock or {}))
        if clock:
            # The agent signs: one started on the real clock would date the
            # signatures by it.
            self.close()
        run("bash", SCRIPT, repository, *debs, env=env)
        if clock:
            self.close()

    def extend_expiry(self, clock):
        """What a publisher does when the key nears its expiry: the same key,
        its expiry moved on (machines keep the copy they were given)."""
        self.close()
        fingerprint = re.search(r"(?m)^fpr:+([0-9A-F]{40}):", run(
            "gpg", "--batch", "--with-colons", "--list-secret-keys", self.user_id, env=self.env).stdout).group(1)
        run("gpg", "--batch", "--passphrase", "", "--quick-set-expire", fingerprint, "never",
            env=dict(self.env, **clock))
        self.close()

    def close(self):
        run("gpgconf", "--kill", "all", env=self.env, check=False)


# Five years on: past the three-year expiry of the key recipe the README
# once gave.
LIBFAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
YEARS_LATER = {"LD_PRELOAD": LIBFAKETIME, "FAKETIME": "+1826d", "FAKETIME_DONT_RESET": "1"}


def sources_with_key(sources_text, armored_key):
    """The package's apt source, checked by another key: the same deb822
    multi-line field (one space before each line, " ." for an empty one)."""
    field = "\n".join(" " + line if line else " ." for line in armored_key.strip("\n").split("\n"))
    text, count = re.subn(r"(?ms)^Signed-By:\n( .*\n)+", lambda _: f"Signed-By:\n{field}\n", sources_text)
    assert count == 1, sources_text
    return text


class Apt:
    """apt-get and apt-cache with a state, cache and configuration of their
    own: no file of the system's apt is read or written."""

    def __init__(self, folder, sources_text, preferences_text, clock=None):
        for sub in ("state/lists/partial", "cache/archives/partial", "sources.list.d", "preferences.d", "empty"):
            os.makedirs(os.path.join(folder, sub))
        with open(os.path.join(folder, "preferences.d", os.path.basename(PREFERENCES_PATH)), "w") as f:
            f.write(preferences_text)
        open(os.path.join(folder, "status"), "w").close()
        with open(os.path.join(folder, "sources.list.d", os.path.basename(SOURCE_PATH)), "w") as f:
            f.write(sources_text)
        config = {
            # Read first: keeps the system's apt.conf and apt.conf.d (and
            # their hooks) out.
            "Dir::Etc::main": "/dev/null",
            "Dir::Etc::parts": f"{folder}/empty",
            "Dir::State": f"{folder}/state",
            "Dir::State::status": f"{folder}/status",
            "Dir::Cache": f"{folder}/cache",
            "Dir::Etc::SourceList": f"{folder}/none",
            "Dir::Etc::SourceParts": f"{folder}/sources.list.d",
            "Dir::Etc::Trusted": f"{folder}/none",
            "Dir::Etc::TrustedParts": f"{folder}/empty",
            "Dir::Etc::Preferences": f"{folder}/none",
            "Dir::Etc::PreferencesParts": f"{folder}/preferences.d",
            "APT::Sandbox::User": getpass.getuser(),
            "Debug::NoLocking": "true",
            "Acquire::http::Proxy": "DIRECT",
            "Acquire::Languages": "none",
            "Acquire::Retries": "0",
        }
        config_path = os.path.join(folder, "apt.conf")
        with open(config_path, "w") as f:
            f.writelines(f'{key} "{value}";\n' for key, value in config.items())
        self.env = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy")}
        self.env.update(APT_CONFIG=config_path, LC_ALL="C", **(clock or {}))

    def update(self):
        result = run("apt-get", "-q", "update", check=False, env=self.env)
        return result.returncode, result.stdout + result.stderr

    def candidate(self, package="ourdin"):
        policy = run("apt-cache", "policy", package, env=self.env).stdout
        match = re.search(r"^\s*Candidate: (\S+)$", policy, re.M)
        return None if match is None or match.group(1) == "(none)" else match.group(1)

    def download(self, folder):
        os.makedirs(folder)
        run("apt-get", "-q", "download", "ourdin", env=self.env, cwd=folder)
        return [os.path.join(folder, name) for name in os.listdir(folder)]


class AptRepository(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.TemporaryDirectory(prefix="ourdin-apt-")
        cls.tmp = cls.workdir.name
        cls.addClassCleanup(cls.workdir.cleanup)
        cls.signer = GnuPG(cls.path("gnupg"), "Ourdin test archive <archive@ourdin.invalid>")
        cls.addClassCleanup(cls.signer.close)
        cls.stranger = GnuPG(cls.path("gnupg-other"), "Someone else <else@ourdin.invalid>")
        cls.addClassCleanup(cls.stranger.close)
        key = cls.path("archive.asc")
        cls.signer.export_public(key, armor=True)

        # The loopback server serves whatever repository `serve` put in www/.
        cls.www = cls.path("www")
        os.makedirs(cls.www)
        cls.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(QuietHandler, directory=cls.www))
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.addClassCleanup(cls.server.server_close)
        cls.addClassCleanup(cls.server.shutdown)
        url = f"http://127.0.0.1:{cls.server.server_port}/"

        # The package as the packager makes it for that repository.
        out = cls.path("out")
        run("cpack", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", out,
            "-D", f"CPACK_OURDIN_APT_REPOSITORY_URL={url}", "-D", f"CPACK_OURDIN_APT_REPOSITORY_KEY={key}")
        debs = [os.path.join(out, f) for f in os.listdir(out) if f.endswith(".deb")]
        if len(debs) != 1:
            raise AssertionError(f"expected one package, found {debs}")
        root = cls.path("root")
        run("dpkg-deb", "-x", debs[0], root)
        with open(os.path.join(root, SOURCE_PATH.lstrip("/")), encoding="utf-8") as f:
            cls.sources_text = f.read()
        with open(os.path.join(root, PREFERENCES_PATH.lstrip("/")), encoding="utf-8") as f:
            cls.preferences_text = f.read()
        # What `apt remove` leaves: the apt source, nothing else of the
        # package, the key file under /usr/share/keyrings/ included.
        shutil.rmtree(root)
        cls.debs = {version: cls.repack(debs[0], version) for version in ("1.2.0", "1.2.1")}
        # A package the repository has no business giving, under a name the
        # system already knows.
        cls.intruder = cls.repack(debs[0], "99.0", name="coreutils")

        # The repository after each release, and one made with another key.
        repository = cls.path("repository")
        cls.signer.publish(repository, cls.debs["1.2.0"])
        cls.published = {"1.2.0": cls.snapshot(repository, "published-1.2.0")}
        cls.signer.publish(repository, cls.debs["1.2.1"])
        cls.published["1.2.1"] = cls.snapshot(repository, "published-1.2.1")
        cls.stranger.publish(cls.path("stranger"), cls.debs["1.2.1"])
        cls.strangers = cls.snapshot(cls.path("stranger"), "published-by-stranger")

    @classmethod
    def path(cls, *parts):
        return os.path.join(cls.tmp, *parts)

    @classmethod
    def repack(cls, deb, version, name=None):
        """The package with its version (and name) changed and nothing else."""
        tree = cls.path(f"repack-{name or 'ourdin'}-{version}")
        run("dpkg-deb", "-R", deb, tree)
        control_path = os.path.join(tree, "DEBIAN", "control")
        with open(control_path, encoding="utf-8") as f:
            control, count = re.subn(r"(?m)^Version: .*$", f"Version: {version}", f.read())
        assert count == 1, control
        if name:
            control, count = re.subn(r"(?m)^Package: .*$", f"Package: {name}", control)
            assert count == 1, control
        with open(control_path, "w", encoding="utf-8") as f:
            f.write(control)
        repacked = cls.path(f"{name or 'ourdin'}_{version}.deb")
        run("dpkg-deb", "--root-owner-group", "-Zgzip", "-z1", "-b", tree, repacked)
        return repacked

    @classmethod
    def snapshot(cls, repository, name):
        copy = cls.path(name)
        shutil.copytree(os.path.join(repository, "public"), copy)
        return copy

    def serve(self, tree):
        shutil.rmtree(self.www)
        shutil.copytree(tree, self.www)

    def apt(self, name):
        """apt as a system with the package installed, or removed but not
        purged, sees it: the package's own apt source as it is, which must
        hold the key itself rather than name a file."""
        self.assertRegex(self.sources_text, r"(?m)^Signed-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----$")
        self.assertNotIn("/usr/share/keyrings", self.sources_text)
        return Apt(self.path(name), self.sources_text, self.preferences_text)

    def assert_update_succeeds(self, apt):
        status, output = apt.update()
        self.assertEqual(status, 0, output)
        self.assertNotRegex(output, r"(?m)^(W|E|Err):", output)

    def test_apt_takes_each_published_version_and_fetches_it_unchanged(self):
        apt = self.apt("apt-releases")
        self.serve(self.published["1.2.0"])
        self.assert_update_succeeds(apt)
        self.assertEqual(apt.candidate(), "1.2.0")
        self.serve(self.published["1.2.1"])
        self.assert_update_succeeds(apt)
        self.assertEqual(apt.candidate(), "1.2.1")
        # Valid for a while only, so that an old index cannot be replayed for
        # ever.
        with open(os.path.join(self.published["1.2.1"], "dists", "stable", "InRelease"), encoding="utf-8") as f:
            self.assertRegex(f.read(), r"(?m)^Valid-Until: ")
        downloaded = apt.download(self.path("downloaded"))
        self.assertEqual(len(downloaded), 1, downloaded)
        self.assertRegex(os.path.basename(downloaded[0]), r"^ourdin_1\.2\.1_[a-z0-9]+\.deb$")
        with open(downloaded[0], "rb") as got, open(self.debs["1.2.1"], "rb") as published:
            self.assertEqual(got.read(), published.read())

    def test_apt_takes_only_ourdin_from_the_repository(self):
        repository = self.path("repository-with-intruder")
        self.signer.publish(repository, self.debs["1.2.1"], self.intruder)
        self.serve(os.path.join(repository, "public"))
        apt = self.apt("apt-intruder")
        self.assert_update_succeeds(apt)
        self.assertEqual(apt.candidate(), "1.2.1")
        self.assertIsNone(apt.candidate("coreutils"), "a package other than ourdin offered from its repository")
        # Without the package's preferences the same index would offer it:
        # the pin is what keeps it out.
        unpinned = Apt(self.path("apt-intruder-unpinned"), self.sources_text, "")
        self.assert_update_succeeds(unpinned)
        self.assertEqual(unpinned.candidate("coreutils"), "99.0")

    @unittest.skipUnless(os.path.exists(LIBFAKETIME), "needs libfaketime (Debian's faketime)")
    def test_a_key_without_expiry_keeps_apt_working_years_later(self):
        # The repository re-signed five years on by its publisher, fetched by
        # a machine that still has the key its package gave it then.
        cases = [
            ("a key without expiry, as the README makes it", self.signer, None),
            ("a key made to expire in three years, its expiry moved on since",
             GnuPG(self.path("gnupg-expiring"), "Ourdin expiring key <expiring@ourdin.invalid>", expires="3y"),
             r"EXPKEYSIG|expired"),
        ]
        for number, (name, key, refused) in enumerate(cases):
            with self.subTest(name):
                if key is not self.signer:
                    self.addCleanup(key.close)
                sources = sources_with_key(self.sources_text, key.armored_public())
                if key is not self.signer:
                    key.extend_expiry(YEARS_LATER)
                repository = self.path(f"repository-years-later-{number}")
                key.publish(repository, self.debs["1.2.1"], clock=YEARS_LATER)
                self.serve(os.path.join(repository, "public"))
                apt = Apt(self.path(f"apt-years-later-{number}"), sources, self.preferences_text, clock=YEARS_LATER)
                if refused is None:
                    self.assert_update_succeeds(apt)
                    self.assertEqual(apt.candidate(), "1.2.1")
                else:
                    _, output = apt.update()
                    self.assertRegex(output, rf"(?m)^[WE]: .*({refused})", output)
                    self.assertIsNone(apt.candidate(), output)

    def test_apt_refuses_an_index_it_cannot_trust(self):
        def edit_packages(tree):
            # An attacker's version number, the file's size unchanged.
            for folder, _, names in os.walk(os.path.join(tree, "dists")):
                for name in names:
                    path = os.path.join(folder, name)
                    if name == "Packages":
                        with open(path, encoding="utf-8") as f:
                            text, count = re.subn(r"(?m)^Version: 1\.2\.1$", "Version: 9.2.1", f.read())
                        self.assertEqual(count, 1)
                        with open(path, "w", encoding="utf-8") as f:
                            f.write(text)
                        with open(path, "rb") as src, open(path + ".gz", "wb") as dst:
                            dst.write(gzip.compress(src.read()))

        def strip_signatures(tree):
            for name in ("InRelease", "Release.gpg"):
                os.remove(os.path.join(tree, "dists", "stable", name))

        cases = [
            ("edited Packages", self.published["1.2.1"], edit_packages,
             r"Hash Sum mismatch|File has unexpected size"),
            ("no signature", self.published["1.2.1"], strip_signatures, r"is no longer signed"),
            ("signed by another key", self.strangers, None, r"NO_PUBKEY"),
        ]
        for number, (name, tree, tamper, reason) in enumerate(cases):
            with self.subTest(name):
                apt = self.apt(f"apt-refuses-{number}")
                self.serve(self.published["1.2.0"])
                self.assert_update_succeeds(apt)
                self.serve(tree)
                if tamper:
                    tamper(self.www)
                # An error, or for a signature apt cannot check where it had a
                # good one, a warning that the previous index is kept.
                _, output = apt.update()
                self.assertRegex(output, rf"(?m)^[WE]: .*({reason})")
                # What apt trusted before is kept; nothing from the bad index.
                self.assertEqual(apt.candidate(), "1.2.0", output)


if __name__ == "__main__":
    if BUILD_DIR is None:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
