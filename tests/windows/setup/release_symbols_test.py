#!/usr/bin/python3
"""Checks the release's debug files: each shipped executable has a build id
(binutils reads it from the PE debug directory), its debug file is filed
under that same id in the release's symbols folder, alone there, and the
executable's .gnu_debuglink names it with its checksum; and the debug file
turns the address of a known function back into that function and its
source file and line, as a crash report's offsets are read.

usage: release_symbols_test.py --objdump O --objcopy O --nm N --addr2line A
           --symbols FOLDER --program EXE FUNCTION SOURCE [--program ...]
"""
import argparse
import re
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools"))
from read_minidump import PeFile  # noqa: E402

check = unittest.TestCase()
check.maxDiff = None


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def objdump_build_id(objdump, path):
    """The build id as binutils reads it, in the symbol stores' form."""
    found = re.search(r"\(format RSDS signature ([0-9a-f]{32}) age (\d+)", run(objdump, "-p", str(path)))
    check.assertIsNotNone(found, f"{path}: no CodeView record in its debug directory")
    return found.group(1).upper() + f"{int(found.group(2)):X}"


def debuglink(objcopy, exe):
    """(file name, CRC-32) of the executable's .gnu_debuglink section."""
    with tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch) / "link"
        run(objcopy, "--dump-section", f".gnu_debuglink={out}", str(exe), str(Path(scratch) / "copy"))
        data = out.read_bytes()
    name = data[:data.index(b"\0")].decode()
    return name, int.from_bytes(data[-4:], "little")


def check_program(tools, symbols, exe, function, source):
    exe = Path(exe)
    build_id = objdump_build_id(tools["objdump"], exe)
    check.assertEqual(PeFile(exe).build_id, build_id, "the crash reader reads another build id than binutils")
    shelf = symbols / exe.name
    check.assertEqual(sorted(p.name for p in shelf.iterdir()), [build_id],
                      f"{shelf} should hold this build's debug file only")
    debug = shelf / build_id / (exe.name + ".debug")
    check.assertEqual(objdump_build_id(tools["objdump"], debug), build_id, f"{debug} is of another build")
    name, crc = debuglink(tools["objcopy"], exe)
    check.assertEqual((name, crc), (debug.name, zlib.crc32(debug.read_bytes())),
                      f"{exe.name}'s .gnu_debuglink does not name its debug file")

    symbols_text = run(tools["nm"], str(debug))
    address = re.search(rf"^([0-9a-f]+) T {re.escape(function)}$", symbols_text, re.MULTILINE)
    check.assertIsNotNone(address, f"{debug} has no symbol {function}")
    resolved = run(tools["addr2line"], "-f", "-C", "-e", str(debug), "0x" + address.group(1)).splitlines()
    check.assertEqual(resolved[0], function, f"{debug}: 0x{address.group(1)} resolves to {resolved}")
    check.assertRegex(resolved[1], rf"[/\\]{re.escape(source)}:[1-9][0-9]*$",
                      f"{debug}: no source line for {function}")
    print(f"{exe.name}: build id {build_id}; {function} at 0x{address.group(1)} is {resolved[1]}")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for tool in ("objdump", "objcopy", "nm", "addr2line"):
        parser.add_argument(f"--{tool}", required=True, help=f"mingw-w64's {tool}")
    parser.add_argument("--symbols", required=True, type=Path)
    parser.add_argument("--program", nargs=3, action="append", required=True, metavar=("EXE", "FUNCTION", "SOURCE"))
    options = parser.parse_args(argv)
    tools = {tool: getattr(options, tool) for tool in ("objdump", "objcopy", "nm", "addr2line")}
    for exe, function, source in options.program:
        check_program(tools, options.symbols, exe, function, source)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
