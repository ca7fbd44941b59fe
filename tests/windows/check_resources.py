#!/usr/bin/python3
"""Lists and extracts the Windows resources of an executable with wrestool
and checks them: ids and languages, the icon images against the .ico file's
PNG images, the icon group directory, the version block and the manifest.

usage: check_resources.py EXE ICO VERSION
"""
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

LANGUAGE = 1033
ICON_SIZES = [16, 24, 32, 48, 64, 256]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def wrestool(*args):
    return subprocess.run(["wrestool", *args], check=True, capture_output=True).stdout


def resource(exe, kind, name):
    return wrestool("-x", "-R", f"--type={kind}", f"--name={name}", f"--language={LANGUAGE}", exe)


def ico_pngs(path):
    data = open(path, "rb").read()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for index in range(count):
        fields = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images.append(data[fields[7]:fields[7] + fields[6]])
    return images


def png_facts(png):
    """(width, height, bit depth, colour type, interlace, chunk types)"""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    chunks, at = [], 8
    while at + 8 <= len(png):
        length, kind = struct.unpack_from(">I4s", png, at)
        chunks.append(kind.decode("latin-1"))
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack_from(">IIBBBBB", png, 16)
    return width, height, depth, colour, interlace, chunks


def check_listing(exe):
    listing = wrestool("-l", exe).decode()
    found = set()
    for line in listing.splitlines():
        parts = dict(p.lstrip("-").split("=", 1) for p in line.split() if p.startswith("--"))
        found.add((parts["type"], parts["name"], int(parts["language"])))
    expected = {("3", str(i), LANGUAGE) for i in range(1, 7)}
    expected |= {("14", "32512", LANGUAGE), ("16", "1", LANGUAGE), ("24", "1", LANGUAGE)}
    check(found == expected, f"resources {sorted(found)} instead of {sorted(expected)}")


def check_icons(exe, ico):
    sources = ico_pngs(ico)
    check(len(sources) == 6, f"{ico} holds {len(sources)} images, not 6")
    images = [resource(exe, 3, i) for i in range(1, 7)]
    for number, (image, size) in enumerate(zip(images, ICON_SIZES), start=1):
        if number <= len(sources):
            check(image == sources[number - 1], f"icon {number}: bytes differ from the .ico's image {number}")
        facts = png_facts(image)
        if not check(facts is not None, f"icon {number} is not a PNG"):
            continue
        width, height, depth, colour, interlace, chunks = facts
        check((width, height) == (size, size), f"icon {number} is {width}x{height}, not {size}")
        check((depth, colour, interlace) == (8, 6, 0), f"icon {number}: not 8-bit RGBA non-interlaced")
        check(set(chunks) == {"IHDR", "IDAT", "IEND"} and chunks[0] == "IHDR" and chunks[-1] == "IEND",
              f"icon {number}: chunks {chunks}")

    group = resource(exe, 14, 32512)
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    check((reserved, kind, count) == (0, 1, 6), f"group header {(reserved, kind, count)}")
    check(len(group) == 6 + 14 * count, f"group is {len(group)} bytes for {count} entries")
    for index in range(min(count, 6)):
        width, height, colours, _, planes, bits, length, ident = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index)
        size = ICON_SIZES[index]
        expected = (size % 256, size % 256, 0, 1, 32, len(images[index]), index + 1)
        check((width, height, colours, planes, bits, length, ident) == expected,
              f"group entry {index + 1}: {(width, height, colours, planes, bits, length, ident)} "
              f"instead of {expected}")


def parse_block(data, at):
    """One version-resource block: (key, value bytes, children, end offset)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = data.index(b"\0\0", at + 6)
    while (key_end - (at + 6)) % 2:
        key_end = data.index(b"\0\0", key_end + 1)
    key = data[at + 6:key_end].decode("utf-16-le")
    cursor = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[cursor:cursor + value_bytes]
    cursor = (cursor + value_bytes + 3) & ~3
    children = []
    while cursor < end:
        child = parse_block(data, cursor)
        children.append(child)
        cursor = (child[3] + 3) & ~3
    return key, value, children, end


def check_version(exe, version):
    major, minor, patch = (int(p) for p in version.split("."))
    key, fixed, children, _ = parse_block(resource(exe, 16, 1), 0)
    check(key == "VS_VERSION_INFO", f"version block key {key!r}")
    fields = struct.unpack("<13I", fixed[:52])
    expected = (0xFEEF04BD, 0x00010000, (major << 16) | minor, patch << 16, (major << 16) | minor,
                patch << 16, 0x3F, 0, 0x40004, 1, 0, 0, 0)
    check(fields == expected, f"fixed part {[hex(f) for f in fields]} instead of {[hex(f) for f in expected]}")
    by_key = {child[0]: child for child in children}
    check(list(by_key) == ["StringFileInfo", "VarFileInfo"], f"version children {list(by_key)}")
    tables = by_key.get("StringFileInfo", (None, None, [], 0))[2]
    check([t[0] for t in tables] == ["000004b0"], f"string tables {[t[0] for t in tables]}")
    if tables:
        entries = [(e[0], e[1].decode("utf-16-le").rstrip("\0")) for e in tables[0][2]]
        keys = [k for k, _ in entries]
        check(keys == ["CompanyName", "FileDescription", "FileVersion", "LegalCopyright", "ProductName",
                       "ProductVersion"], f"string entries in order {keys}")
        values = dict(entries)
        for name, value in [("CompanyName", "Ourdin"), ("FileDescription", "Ourdin"), ("FileVersion", version),
                            ("ProductName", "Ourdin"), ("ProductVersion", version)]:
            check(values.get(name) == value, f"{name} is {values.get(name)!r}, not {value!r}")
        check(bool(values.get("LegalCopyright")), "the legal notice is empty")
    variables = by_key.get("VarFileInfo", (None, None, [], 0))[2]
    check([(v[0], v[1]) for v in variables] == [("Translation", struct.pack("<HH", 0, 0x04B0))],
          f"VarFileInfo {[(v[0], v[1].hex()) for v in variables]}")


def check_manifest(exe):
    text = resource(exe, 24, 1).decode("utf-8")
    check(not text.lstrip().startswith("<?xml"), "the manifest has an XML declaration")
    root = ET.fromstring(text)
    ns = "{urn:schemas-microsoft-com:asm.v1}"
    check(root.tag == ns + "assembly" and root.attrib == {"manifestVersion": "1.0"},
          f"root {root.tag} {root.attrib}")
    check([c.tag for c in root] == [ns + "dependency"], f"assembly content {[c.tag for c in root]}")
    identities = root.findall(f"./{ns}dependency/{ns}dependentAssembly/{ns}assemblyIdentity")
    everything = [element.tag for element in root.iter()]
    check(len(everything) == 4, f"manifest elements {everything}")
    expected = {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}
    check(len(identities) == 1 and identities[0].attrib == expected,
          f"assembly identity {[i.attrib for i in identities]}")


def main(exe, ico, version):
    check_listing(exe)
    check_icons(exe, ico)
    check_version(exe, version)
    check_manifest(exe)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{'resources differ' if failures else 'resources as expected'} in {exe}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
