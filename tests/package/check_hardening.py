#!/usr/bin/python3
"""Checks that an ELF program carries the hardening Linux distributions expect.

  check_hardening.py PROGRAM [--fortify] [--cf-protection]

Position-independent (ET_DYN with the PIE flag), a read-only relocation
segment bound at start (GNU_RELRO and BIND_NOW), the stack protector
(__stack_chk_fail imported) and, with --fortify, at least one fortified libc
call (__*_chk), and with --cf-protection the program's own code built for
control-flow protection (its main function starts with the indirect-branch
landing instruction, endbr64; the ELF property note that would switch the
protection on also needs every start-up object of the C library to carry
it). Prints what is missing and exits 1, or exits 0.
"""

import re
import subprocess
import sys


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], check=True, capture_output=True, text=True).stdout


def starts_with_landing_pad(program):
    """Whether the program's main function begins with endbr64."""
    symbols = readelf("-Ws", program)
    main = re.search(r"^\s*\d+:\s+([0-9a-f]+)\s+\d+\s+FUNC\s+GLOBAL\s+\S+\s+\S+\s+main$", symbols, re.MULTILINE)
    if not main:
        return False
    start = int(main.group(1), 16)
    code = subprocess.run(["objdump", "-d", f"--start-address={start}", f"--stop-address={start + 4}", program],
                          check=True, capture_output=True, text=True).stdout
    return "endbr64" in code


def missing_hardening(program, fortify, cf_protection=False):
    """The hardening features `program` lacks, as a list of short texts."""
    header = readelf("-h", program)
    dynamic = readelf("-d", program)
    segments = readelf("-l", program)
    symbols = readelf("--dyn-syms", program)
    imported = set(re.findall(r"\sUND\s+(\S+?)(?:@\S+)?(?:\s|$)", symbols))

    missing = []
    flags_1 = re.search(r"\(FLAGS_1\)\s+Flags:(.*)", dynamic)
    flags_1 = flags_1.group(1).split() if flags_1 else []
    if not re.search(r"Type:\s+DYN", header) or "PIE" not in flags_1:
        missing.append("position-independent executable (PIE)")
    if "GNU_RELRO" not in segments:
        missing.append("read-only relocations (-z relro)")
    flags = re.search(r"\(FLAGS\)\s+(.*)", dynamic)
    if "NOW" not in flags_1 and not (flags and "BIND_NOW" in flags.group(1)):
        missing.append("immediate binding (-z now)")
    if "__stack_chk_fail" not in imported:
        missing.append("stack protector (-fstack-protector-strong)")
    if fortify and not any(re.fullmatch(r"__\w+_chk", name) for name in imported):
        missing.append("fortified libc calls (-D_FORTIFY_SOURCE=2)")
    if cf_protection and not starts_with_landing_pad(program):
        missing.append("control-flow protection (-fcf-protection)")
    return missing


def main(argv):
    options = argv[2:]
    if len(argv) < 2 or any(o not in ("--fortify", "--cf-protection") for o in options):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    missing = missing_hardening(argv[1], fortify="--fortify" in options, cf_protection="--cf-protection" in options)
    for item in missing:
        print(f"{argv[1]}: no {item}")
    if not missing:
        print(f"{argv[1]}: hardened")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
