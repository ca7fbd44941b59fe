#!/usr/bin/python3
"""Writes the RGBA pixels of the SIZE-pixel PNG image inside an .ico file."""
import io
import struct
import sys

from PIL import Image


def main(ico_path, size, out_path):
    data = open(ico_path, "rb").read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1:
        sys.exit(f"{ico_path}: not an icon file")
    for index in range(count):
        width, height, _, _, _, _, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        if (width or 256) == size and (height or 256) == size:
            image = Image.open(io.BytesIO(data[offset:offset + length])).convert("RGBA")
            open(out_path, "wb").write(image.tobytes())
            return
    sys.exit(f"{ico_path}: no {size}-pixel image")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
