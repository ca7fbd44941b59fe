#!/usr/bin/python3
"""Reads a Windows minidump as the crash watcher writes it and prints the
crash: the exception, the modules with their build ids, the instruction
pointer and the words of the crashing thread's stack that point into a
module's code, each as module+offset.

usage: read_minidump.py DUMP [--debug FILE]... [--symbols FOLDER] [--json]
       read_minidump.py --build-id PE-FILE

--debug names a debug file (ourdin.exe.debug, or an executable that kept
its debug information) of the module of the same name without ".debug";
--symbols a folder filed as <name>/<build id>/<name>.debug (the release's
symbols folder). Each module's build id is checked against its debug file,
and an offset is then also given as the address in that file, which is
what `x86_64-w64-mingw32-addr2line -f -i -C -e FILE ADDRESS` takes.

A dump whose modules have no CodeView record (Wine's dbghelp writes none)
can only be checked against an executable that kept its debug information:
by the time stamp, size and checksum of its PE header.

Exits 1 when the file is not a minidump it can read, or when a debug file
given does not belong to the module in the dump or cannot be checked.
"""
import argparse
import json
import struct
import sys
from pathlib import Path, PureWindowsPath

# Stream types, from MINIDUMP_STREAM_TYPE.
THREAD_LIST_STREAM = 3
MODULE_LIST_STREAM = 4
EXCEPTION_STREAM = 6
SYSTEM_INFO_STREAM = 7
PROCESSOR_ARCHITECTURE_AMD64 = 9
# Offsets in the x64 CONTEXT structure.
CONTEXT_RSP = 0x98
CONTEXT_RIP = 0xF8
CONTEXT_SIZE = 0x4D0
# How many stack words the scan looks at, from the stack pointer up.
STACK_SCAN_WORDS = 1024

EXCEPTION_NAMES = {
    0xC0000005: "access violation",
    0xC0000006: "in-page error",
    0xC000001D: "illegal instruction",
    0xC0000094: "integer division by zero",
    0xC00000FD: "stack overflow",
    0xC0000409: "stack buffer overrun (fail fast)",
    0x80000003: "breakpoint",
    0xE06D7363: "C++ exception",
    0xE0000001: "std::terminate (recorded by the program)",
    0xE0000002: "abort (recorded by the program)",
}

IMAGE_SCN_CNT_CODE = 0x00000020
IMAGE_SCN_MEM_EXECUTE = 0x20000000
IMAGE_DEBUG_TYPE_CODEVIEW = 2


class ReadError(Exception):
    pass


def unpack(layout, data, offset):
    try:
        return struct.unpack_from(layout, data, offset)
    except struct.error:
        raise ReadError(f"truncated at offset 0x{offset:x}") from None


def counted(count, size, room):
    """A count of records read from the file, which must fit in it."""
    if count * size > room:
        raise ReadError(f"{count} records of {size} bytes do not fit in the {max(room, 0)} bytes there")


def codeview_build_id(record):
    """The build id of a CodeView RSDS record (signature GUID, then age), as
    symbol stores name it: the GUID's fields in hex, upper case, then the age."""
    if len(record) < 24 or record[:4] != b"RSDS":
        return None
    data1, data2, data3 = struct.unpack_from("<IHH", record, 4)
    age, = struct.unpack_from("<I", record, 20)
    return f"{data1:08X}{data2:04X}{data3:04X}{record[12:20].hex().upper()}{age:X}"


# --- PE files: the build id of an executable or of its debug file -----------

class PeFile:
    """The parts of a PE file the reader needs: its preferred base, its code
    ranges and its build id (the CodeView record of its debug directory)."""

    def __init__(self, path):
        self.path = Path(path)
        data = self.path.read_bytes()
        if data[:2] != b"MZ":
            raise ReadError(f"{path}: not a PE file")
        pe, = unpack("<I", data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ReadError(f"{path}: not a PE file")
        _, sections, self.time_stamp, _, _, optional_size, _ = unpack("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        magic, = unpack("<H", data, optional)
        if magic != 0x20B:
            raise ReadError(f"{path}: not a 64-bit PE file")
        self.image_base, = unpack("<Q", data, optional + 24)
        self.image_size, _, self.checksum = unpack("<III", data, optional + 56)
        directories = optional + 112
        debug_rva, debug_size = unpack("<II", data, directories + 8 * 6)
        self.sections = []
        for i in range(sections):
            header = optional + optional_size + 40 * i
            name, virtual_size, rva, raw_size, raw_offset = unpack("<8sIIII", data, header)
            flags, = unpack("<I", data, header + 36)
            self.sections.append((name.rstrip(b"\0").decode("latin-1"), rva, virtual_size, raw_offset, raw_size, flags))
        self.code = [(rva, rva + size) for _, rva, size, _, _, flags in self.sections
                     if flags & (IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE)]
        self.build_id = None
        for entry in range(debug_size // 28):
            kind, size, rva = unpack("<12xIII4x", self.at_rva(data, debug_rva + 28 * entry, 28), 0)
            if kind == IMAGE_DEBUG_TYPE_CODEVIEW:
                self.build_id = codeview_build_id(self.at_rva(data, rva, size))
                if self.build_id:
                    break

    def at_rva(self, data, rva, size):
        # By address, not by the file offset the entry gives: a debug file
        # made with objcopy --only-keep-debug moves the sections it keeps.
        for _, start, virtual_size, raw_offset, raw_size, _ in self.sections:
            if raw_offset and raw_size and start <= rva and rva + size <= start + min(virtual_size, raw_size):
                return data[raw_offset + rva - start:raw_offset + rva - start + size]
        raise ReadError(f"{self.path}: address 0x{rva:x} is in none of its sections")


def module_key(name):
    name = PureWindowsPath(name).name.lower()
    return name[:-len(".debug")] if name.endswith(".debug") else name


# --- the minidump --------------------------------------------------------------

class Minidump:
    def __init__(self, data):
        self.data = data
        signature, version, count, directory = unpack("<4sIII", data, 0)
        if signature != b"MDMP" or version & 0xFFFF != 0xA793:
            raise ReadError("not a minidump (no MDMP header)")
        counted(count, 12, len(data) - directory)
        self.streams = {}
        for i in range(count):
            kind, size, rva = unpack("<III", data, directory + 12 * i)
            self.streams.setdefault(kind, (rva, size))

    def stream(self, kind):
        if kind not in self.streams:
            return None
        rva, size = self.streams[kind]
        return self.located(size, rva)

    def located(self, size, rva):
        if rva + size > len(self.data):
            raise ReadError(f"a stream or record at 0x{rva:x} runs past the end of the file")
        return self.data[rva:rva + size]

    def string(self, rva):
        length, = unpack("<I", self.data, rva)
        return self.located(length, rva + 4).decode("utf-16-le", "replace")

    def architecture(self):
        info = self.stream(SYSTEM_INFO_STREAM)
        return unpack("<H", info, 0)[0] if info else None

    def modules(self):
        stream = self.stream(MODULE_LIST_STREAM)
        if stream is None:
            return []
        count, = unpack("<I", stream, 0)
        counted(count, 108, len(stream) - 4)
        modules = []
        for i in range(count):
            # MINIDUMP_MODULE: 108 bytes, VS_FIXEDFILEINFO (52) after the name.
            base, size, checksum, time_stamp, name_rva = unpack("<QIIII", stream, 4 + 108 * i)
            cv_size, cv_rva = unpack("<II", stream, 4 + 108 * i + 24 + 52)
            record = self.located(cv_size, cv_rva) if cv_size else b""
            path = self.string(name_rva)
            modules.append({"name": PureWindowsPath(path).name, "base": base, "size": size,
                            "header": [time_stamp, size, checksum], "build_id": codeview_build_id(record)})
        return modules

    def exception(self):
        stream = self.stream(EXCEPTION_STREAM)
        if stream is None:
            return None
        thread, = unpack("<I", stream, 0)
        code, flags, _, address = unpack("<IIQQ", stream, 8)
        context_size, context_rva = unpack("<II", stream, 8 + 152)
        return {"thread": thread, "code": code, "flags": flags, "address": address,
                "context": self.located(context_size, context_rva) if context_size else b""}

    def thread_stack(self, thread_id):
        """(start address, bytes) of that thread's stack memory."""
        stream = self.stream(THREAD_LIST_STREAM)
        if stream is None:
            return None
        count, = unpack("<I", stream, 0)
        counted(count, 48, len(stream) - 4)
        for i in range(count):
            # MINIDUMP_THREAD: 48 bytes; the stack's descriptor after the TEB.
            thread, = unpack("<I", stream, 4 + 48 * i)
            if thread == thread_id:
                start, size, rva = unpack("<QII", stream, 4 + 48 * i + 24)
                return start, self.located(size, rva)
        return None


def where(address, modules):
    for module in modules:
        if module["base"] <= address < module["base"] + module["size"]:
            return module, address - module["base"]
    return None, None


def in_code(module, offset):
    pe = module.get("pe")
    return not pe or any(start <= offset < end for start, end in pe.code)


def describe(address, modules):
    module, offset = where(address, modules)
    frame = {"address": address, "module": module["name"] if module else None,
             "offset": offset}
    if module and module.get("pe"):
        frame["debug_file"] = str(module["pe"].path)
        frame["debug_address"] = module["pe"].image_base + offset
    return frame


def frame_text(frame):
    if frame["module"] is None:
        return f"0x{frame['address']:016x} (in no module)"
    text = f"{frame['module']}+0x{frame['offset']:x}"
    if "debug_address" in frame:
        text += f"  (0x{frame['debug_address']:x} in {Path(frame['debug_file']).name})"
    return text


def read(dump_path, debug_files, symbols):
    dump = Minidump(Path(dump_path).read_bytes())
    modules = dump.modules()
    problems = []
    given = {}
    for path in debug_files:
        pe = PeFile(path)
        given[module_key(pe.path.name)] = pe
    for module in modules:
        key = module_key(module["name"])
        pe = given.pop(key, None)
        if pe is None and symbols and module["build_id"]:
            candidate = Path(symbols) / module["name"] / module["build_id"] / (module["name"] + ".debug")
            if candidate.is_file():
                pe = PeFile(candidate)
        if pe is None:
            module["debug"] = "none"
        elif pe.build_id and pe.build_id == module["build_id"]:
            module["debug"] = "matches"
            module["pe"] = pe
        elif module["build_id"] is None and [pe.time_stamp, pe.image_size, pe.checksum] == module["header"]:
            # A dump without CodeView records (Wine's dbghelp writes none):
            # an executable that kept its debug information is still known
            # by its PE header; a debug file made apart from it is not.
            module["debug"] = "matches by PE header"
            module["pe"] = pe
        elif module["build_id"] is None:
            module["debug"] = "cannot be checked: the dump has no CodeView record"
            problems.append(f"{module['name']}: the dump has no build id to check {pe.path} against")
        else:
            module["debug"] = f"differs: {pe.path.name} has build id {pe.build_id}"
            problems.append(f"{module['name']}: build id {module['build_id']}, but {pe.path} is of {pe.build_id}")
    for key, pe in given.items():
        problems.append(f"{pe.path}: no module {key} in the dump")

    result = {"modules": modules, "exception": None, "instruction_pointer": None, "stack_scan": []}
    exception = dump.exception()
    if exception:
        result["exception"] = {k: v for k, v in exception.items() if k != "context"}
        result["exception"]["frame"] = describe(exception["address"], modules)
        context = exception["context"]
        if dump.architecture() == PROCESSOR_ARCHITECTURE_AMD64 and len(context) >= CONTEXT_SIZE:
            rip, = unpack("<Q", context, CONTEXT_RIP)
            rsp, = unpack("<Q", context, CONTEXT_RSP)
            result["instruction_pointer"] = describe(rip, modules)
            stack = dump.thread_stack(exception["thread"])
            if stack and stack[0] <= rsp < stack[0] + len(stack[1]):
                start, memory = stack
                first = rsp - start
                for at in range(first, min(len(memory) - 7, first + 8 * STACK_SCAN_WORDS), 8):
                    word, = unpack("<Q", memory, at)
                    module, offset = where(word, modules)
                    if module and in_code(module, offset):
                        frame = describe(word, modules)
                        frame["stack_offset"] = at - first
                        result["stack_scan"].append(frame)
    for module in modules:
        module.pop("pe", None)
        module.pop("header")
    return result, problems


def print_text(result, problems, out):
    exception = result["exception"]
    if exception:
        name = EXCEPTION_NAMES.get(exception["code"], "")
        print(f"exception 0x{exception['code']:08x}{' (' + name + ')' if name else ''} in thread {exception['thread']}",
              file=out)
        print(f"  at {frame_text(exception['frame'])}", file=out)
    else:
        print("no exception recorded", file=out)
    if result["instruction_pointer"]:
        print(f"instruction pointer: {frame_text(result['instruction_pointer'])}", file=out)
    print("stack scan (words of the crashing thread's stack, from its stack pointer up, that point into a\n"
          "module's code: return addresses among them, and some stale values that are not):", file=out)
    for frame in result["stack_scan"]:
        print(f"  rsp+0x{frame['stack_offset']:04x}  {frame_text(frame)}", file=out)
    if not result["stack_scan"]:
        print("  (none)", file=out)
    print("modules:", file=out)
    for module in result["modules"]:
        print(f"  0x{module['base']:016x} {module['size']:8x}  {module['name']:<24} "
              f"build id {module['build_id'] or '(none)'}  debug file: {module['debug']}", file=out)
    for problem in problems:
        print("problem:", problem, file=out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dump", nargs="?")
    parser.add_argument("--debug", action="append", default=[], metavar="FILE")
    parser.add_argument("--symbols", metavar="FOLDER")
    parser.add_argument("--json", action="store_true", help="print the result as JSON")
    parser.add_argument("--build-id", metavar="PE_FILE", help="print the build id of an executable or debug file")
    options = parser.parse_args(argv)
    try:
        if options.build_id:
            build_id = PeFile(options.build_id).build_id
            if not build_id:
                print(f"{options.build_id}: no build id", file=sys.stderr)
                return 1
            print(build_id)
            return 0
        if not options.dump:
            parser.error("a minidump is needed")
        result, problems = read(options.dump, options.debug, options.symbols)
    except (OSError, ReadError) as error:
        print(f"read_minidump: {error}", file=sys.stderr)
        return 1
    if options.json:
        json.dump(dict(result, problems=problems), sys.stdout, indent=1)
        print()
    else:
        print_text(result, problems, sys.stdout)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
