#!/usr/bin/python3
"""Checks the optimised Windows build of the program: a 64-bit GUI
executable, stripped (its only trace of debug information is the
.gnu_debuglink naming its debug file), with the PE flags Windows hardening expects (ASLR with
a high-entropy base and relocations to move it, no-execute data), importing
only DLLs of the system. (That it is built for the real online address is
checked on the launcher page it serves, in setup_test.py.)

usage: release_executable_test.py EXE
"""
import sys

import pefile

SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
               "oleaut32.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "ws2_32.dll", "version.dll",
               "bcrypt.dll", "ntdll.dll", "crypt32.dll", "winhttp.dll", "wintrust.dll"}
FLAGS = {"IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE": "ASLR (--dynamicbase)",
         "IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA": "high-entropy ASLR (--high-entropy-va)",
         "IMAGE_DLLCHARACTERISTICS_NX_COMPAT": "DEP (--nxcompat)"}


def section_names(pe, path):
    """The sections' names, the long ones ("/offset") read from the string
    table after the (empty) symbol table."""
    data = pe.__data__
    strings = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    names = []
    for section in pe.sections:
        name = section.Name.rstrip(b"\0").decode("latin-1")
        if name.startswith("/") and name[1:].isdigit() and pe.FILE_HEADER.PointerToSymbolTable:
            start = strings + int(name[1:])
            name = data[start:data.find(b"\0", start)].decode("latin-1")
        names.append(name)
    return names


def problems(path):
    found = []
    pe = pefile.PE(path)
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]:
        found.append("not an x86-64 executable")
    if pe.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        found.append("not a GUI-subsystem program")
    characteristics = pe.OPTIONAL_HEADER.DllCharacteristics
    for flag, meaning in FLAGS.items():
        if not characteristics & pefile.DLL_CHARACTERISTICS[flag]:
            found.append(f"no {meaning}")
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    if relocations.Size == 0:
        found.append("no base relocations, so the loader cannot move it")
    if pe.FILE_HEADER.NumberOfSymbols:
        found.append("not stripped: it has a symbol table")
    debug_sections = [name for name in section_names(pe, path) if name != ".gnu_debuglink"
                      and (name.startswith("/") or name.startswith(".debug"))]
    if debug_sections:
        found.append(f"debug sections {debug_sections}")
    dlls = {entry.dll.decode().lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}
    for dll in sorted(dlls - SYSTEM_DLLS):
        found.append(f"imports {dll}, which is not part of the system")
    print(f"{path}: imports {', '.join(sorted(dlls))}; DllCharacteristics 0x{characteristics:04x}")
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = problems(argv[1])
    for problem in found:
        print("FAIL:", problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
