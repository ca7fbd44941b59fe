#!/usr/bin/python3
"""Draws the picture of the setup's welcome and finish pages: Ourdin's logo
on the launcher's dark background with its blue glow (lanceur/index.html),
as 24-bit BMP files, one per display scale, so that the setup can show the
one drawn for the size its page has instead of stretching a small one.

  wizard_picture.py LOGO_PNG OUTPUT_FOLDER

Writes wizard-100.bmp (164 x 314, the page's picture at 96 dpi), then
wizard-125, -150, -175 and -200 (328 x 628). Needs python3-pil.
"""
import math
import sys
from pathlib import Path

from PIL import Image

WIDTH, HEIGHT = 164, 314
SCALES = (100, 125, 150, 175, 200)
BACKGROUND = (0x0B, 0x0B, 0x0C)
GLOW = (38, 122, 178)
GLOW_STRENGTH = 0.16
# The launcher's ellipse is 800 x 500 px over a window; here it is scaled to
# the picture's width and centred on the logo.
LOGO_WIDTH = 0.62        # of the picture's width
LOGO_CENTRE = 0.38       # of the picture's height
GLOW_RADII = (1.1, 0.42)  # of the picture's width and height


def picture(scale):
    width, height = round(WIDTH * scale / 100), round(HEIGHT * scale / 100)
    image = Image.new("RGB", (width, height), BACKGROUND)
    pixels = image.load()
    centre_x, centre_y = width / 2, height * LOGO_CENTRE
    radius_x, radius_y = width * GLOW_RADII[0], height * GLOW_RADII[1]
    for y in range(height):
        for x in range(width):
            distance = math.hypot((x + 0.5 - centre_x) / radius_x, (y + 0.5 - centre_y) / radius_y)
            # As the launcher's radial gradient: full at the centre, gone at 60 %.
            weight = GLOW_STRENGTH * max(0.0, 1.0 - distance / 0.6)
            pixels[x, y] = tuple(round(b + (g - b) * weight) for b, g in zip(BACKGROUND, GLOW))
    return image, (centre_x, centre_y)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    logo = Image.open(sys.argv[1]).convert("RGBA")
    output = Path(sys.argv[2])
    output.mkdir(parents=True, exist_ok=True)
    for scale in SCALES:
        image, (centre_x, centre_y) = picture(scale)
        side = round(image.width * LOGO_WIDTH)
        # Drawn down from the large logo at each size, never scaled up.
        mark = logo.resize((side, side), Image.LANCZOS)
        image.paste(mark, (round(centre_x - side / 2), round(centre_y - side / 2)), mark)
        image.save(output / f"wizard-{scale}.bmp", format="BMP")
    return 0


if __name__ == "__main__":
    sys.exit(main())
