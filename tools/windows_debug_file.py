#!/usr/bin/python3
"""Takes the debug information out of a linked Windows executable into a
file of its own, filed by the executable's build id, strips the executable
and links it to that file (.gnu_debuglink):

    SYMBOLS/<name>.exe/<build id>/<name>.exe.debug

The folder is the release's: files of earlier builds of the same name there
are removed, so that it holds one per executable.

usage: windows_debug_file.py --objcopy OBJCOPY --symbols SYMBOLS EXE
"""
import argparse
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from read_minidump import PeFile, ReadError  # noqa: E402


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--objcopy", required=True)
    parser.add_argument("--symbols", required=True, type=Path)
    parser.add_argument("exe", type=Path)
    options = parser.parse_args(argv)
    exe = options.exe
    try:
        build_id = PeFile(exe).build_id
    except (OSError, ReadError) as error:
        print(f"windows_debug_file: {error}", file=sys.stderr)
        return 1
    if not build_id:
        print(f"windows_debug_file: {exe} has no build id (link it with --build-id)", file=sys.stderr)
        return 1
    shelf = options.symbols / exe.name
    target = shelf / build_id / (exe.name + ".debug")
    if shelf.exists():
        shutil.rmtree(shelf)
    target.parent.mkdir(parents=True)
    subprocess.run([options.objcopy, "--only-keep-debug", str(exe), str(target)], check=True)
    subprocess.run([options.objcopy, "--strip-all", str(exe)], check=True)
    subprocess.run([options.objcopy, f"--add-gnu-debuglink={target}", str(exe)], check=True)
    print(f"{exe.name}: build id {build_id}, debug information in {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
