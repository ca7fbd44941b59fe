#!/usr/bin/env python3
"""Turns the published WebView2 interface facts (tests/windows/webview2-*.tsv)
into C++.

  webview2_abi.py header ABI ENUMS STRUCTS OUT
      the declarations in cadre/win32/webview2/webview2.hpp (run by hand when
      the facts grow; the output is committed as ordinary code)
  webview2_abi.py checks ABI ENUMS OUT
      the tables the Windows unit test compares the declarations with: for
      every method a pointer to member of exactly the published signature,
      for every interface its IID and parent, for every enumerator its value
"""
import csv
import re
import sys


def read_tsv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def split_param(text):
    """'ICoreWebView2Settings **settings' -> ('ICoreWebView2Settings **', 'settings')"""
    match = re.fullmatch(r"(.*?[\s*])(\w+)", text.strip())
    if not match:
        raise SystemExit(f"cannot read parameter {text!r}")
    return re.sub(r"\s+\*", " *", match.group(1).strip()).replace("* *", "**"), match.group(2)


def params(row):
    parts = [p.strip() for p in row["c_params"].split(",")]
    return [split_param(p) for p in parts[1:]]  # the first is `This`


def interfaces(abi_rows):
    """Interfaces in declaration order (a parent before its children), each
    with its IID, parent and methods sorted by slot."""
    found = {}
    for row in abi_rows:
        entry = found.setdefault(row["interface"], {"iid": row["iid"], "parent": row["parent"], "methods": []})
        entry["methods"].append(row)
    for entry in found.values():
        entry["methods"].sort(key=lambda r: int(r["slot"]))
    ordered, done = [], {"IUnknown"}

    def visit(name):
        if name in done:
            return
        visit(found[name]["parent"])
        done.add(name)
        ordered.append(name)

    for name in sorted(found):
        visit(name)
    # Own methods follow the parent's last slot without a gap.
    for name in ordered:
        entry = found[name]
        first = int(found[entry["parent"]]["methods"][-1]["slot"]) + 1
        slots = [int(r["slot"]) for r in entry["methods"]]
        if slots != list(range(first, first + len(slots))):
            raise SystemExit(f"{name}: slots {slots} do not follow {entry['parent']}")
    return found, ordered


def guid_parts(iid):
    a, b, c, d, e = iid.split("-")
    tail = d + e
    return [f"0x{a}", f"0x{b}", f"0x{c}"] + [f"0x{tail[i:i + 2]}" for i in range(0, 16, 2)]


def header(abi_path, enums_path, structs_path, out_path):
    abi, enums, structs = read_tsv(abi_path), read_tsv(enums_path), read_tsv(structs_path)
    found, ordered = interfaces(abi)
    referenced = set()
    for row in abi:
        for type_, _ in params(row):
            referenced.update(re.findall(r"\bICoreWebView2\w*", type_))
    out = []
    w = out.append
    w("// Declarations of the WebView2 COM interfaces, enumerations and structs this")
    w("// program and its test runtime use: published names, IIDs and vtable slots.")
    w("// Generated once by tools/webview2_abi.py from tests/windows/webview2-*.tsv;")
    w("// the Windows unit test checks every IID and slot against those facts.")
    w("#pragma once")
    w("")
    w("#include <windows.h>")
    w("#include <objidl.h>")
    w("#include <oaidl.h>")
    w("#include <eventtoken.h>")
    w("")
    w("// Enumerations (32-bit, as MIDL v1_enum).")
    by_enum = {}
    for row in enums:
        by_enum.setdefault(row["enum"], []).append(row)
    for name in sorted(by_enum):
        members = by_enum[name]
        wide = any(int(r["value_hex_u32"], 16) > 0x7FFFFFFF for r in members)
        w(f"enum {name} : {'UINT32' if wide else 'INT32'} {{")
        for r in members:
            value = r["value_hex_u32"] if wide else r["value_i32"]
            w(f"  {r['member']} = {value},")
        w("};")
    w("")
    w("// Structs passed by value.")
    by_struct = {}
    for row in structs:
        by_struct.setdefault(row["struct"], []).append(row)
    for name in sorted(by_struct):
        w(f"struct {name} {{")
        for r in sorted(by_struct[name], key=lambda r: int(r["field_index"])):
            w(f"  {r['field']};")
        w("};")
    w("")
    w("// Interfaces named in a signature; those without a declaration below are")
    w("// never called through by this program.")
    for name in sorted(referenced | set(found)):
        w(f"struct {name};")
    w("")
    w("// IUnknown's destructor is public (the system's declaration); ours are")
    w("// protected, so implementations need no virtual destructor.")
    w("#pragma GCC diagnostic push")
    w('#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"')
    w("")
    for name in ordered:
        entry = found[name]
        w(f"// {{{entry['iid']}}}")
        w(f"struct {name} : public {entry['parent']} {{")
        for row in entry["methods"]:
            args = ", ".join(f"{t}{'' if t.endswith('*') else ' '}{n}" for t, n in params(row))
            w(f"  virtual {row['return']} STDMETHODCALLTYPE {row['method']}({args}) = 0;  // {row['slot']}")
        w("")
        w(" protected:")
        w("  // COM objects end through Release, never through delete.")
        w(f"  ~{name}() = default;")
        w("};")
        w(f"__CRT_UUID_DECL({name}, {', '.join(guid_parts(entry['iid']))})")
        w(f"inline constexpr IID IID_{name} = __uuidof({name});")
        w("")
    w("#pragma GCC diagnostic pop")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def checks(abi_path, enums_path, out_path):
    abi, enums = read_tsv(abi_path), read_tsv(enums_path)
    found, ordered = interfaces(abi)
    out = []
    w = out.append
    w("// Generated by tools/webview2_abi.py from the published facts. Do not edit.")
    w("const MethodFact method_facts[] = {")
    for row in abi:
        types = ", ".join(t for t, _ in params(row))
        iface, method = row["interface"], row["method"]
        w(f'  {{"{iface}", "{method}", {row["slot"]}, slot_of(static_cast<{row["return"]} (STDMETHODCALLTYPE {iface}::*)({types})>(&{iface}::{method}))}},')
    w("};")
    w("const InterfaceFact interface_facts[] = {")
    for name in ordered:
        entry = found[name]
        w(f'  {{"{name}", "{entry["iid"]}", __uuidof({name}), IID_{name}, std::is_base_of_v<{entry["parent"]}, {name}>}},')
    w("};")
    w("const EnumFact enum_facts[] = {")
    for row in enums:
        w(f'  {{"{row["member"]}", {row["value_hex_u32"]}u, static_cast<std::uint32_t>({row["member"]}), sizeof({row["enum"]})}},')
    w("};")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "header":
        header(*sys.argv[2:])
    elif len(sys.argv) == 5 and sys.argv[1] == "checks":
        checks(*sys.argv[2:])
    else:
        raise SystemExit(__doc__)
