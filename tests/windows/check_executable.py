#!/usr/bin/python3
"""Checks that an executable is a 64-bit Windows GUI program that imports
only DLLs of the system (the C++ runtime is linked in statically).

usage: check_executable.py OBJDUMP EXE
"""
import re
import subprocess
import sys

SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
               "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "ws2_32.dll", "version.dll",
               "bcrypt.dll", "ntdll.dll", "crypt32.dll", "winhttp.dll", "wintrust.dll"}


def main(objdump, exe):
    headers = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
    failures = []
    if "file format pei-x86-64" not in subprocess.run([objdump, "-f", exe], check=True, capture_output=True,
                                                        text=True).stdout:
        failures.append("not an x86-64 PE executable")
    subsystem = re.search(r"^Subsystem\s+\S+\s+\((.*)\)", headers, re.MULTILINE)
    if not subsystem or subsystem.group(1) != "Windows GUI":
        failures.append(f"subsystem {subsystem.group(1) if subsystem else 'missing'}, not Windows GUI")
    dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
    for dll in sorted(dlls - SYSTEM_DLLS):
        failures.append(f"imports {dll}, which is not part of the system")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{exe}: imports {', '.join(sorted(dlls))}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
