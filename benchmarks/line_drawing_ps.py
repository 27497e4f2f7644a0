#!/usr/bin/env python3
"""PostScript of the host program's line drawing (nivra-plot --drawing lines).

The lines are those the host sends the device: each one a strip of two
triangles whose corners are rounded to whole dots, filled where the centres
of the dots lie inside. The drawing is laid out on the device's window and
printed on a page as large as the printed part of the raster, one dot a
device pixel at the given resolution.

usage: line_drawing_ps.py WINDOW_WIDTH WINDOW_HEIGHT PAGE_WIDTH PAGE_HEIGHT DPI
"""
import math
import sys

# The host's pens, in the order the lines take them.
PENS = ((0, 0, 0), (0xCC, 0, 0), (0, 0, 0xCC), (0, 0x99, 0))
# Of a dot, how far a line's outline is moved out (see corners).
OUTWARDS = 0.01


def rounded(value):
    """A coordinate as the host rounds it: halves away from zero."""
    return int(math.floor(abs(value) + 0.5)) * (1 if value >= 0 else -1)


def lines(width, height):
    """(x0, y0, x1, y1, half width) of each line, in drawing order."""
    step = max(width, height) / 200
    x = step
    while x < width:
        yield x, 0, x, height, 1
        x += step
    y = step
    while y < height:
        yield 0, y, width, y, 1
        y += step
    x = -height
    while x < width:
        yield x, 0, x + height, height, 1.5
        x += 4 * step


def corners(x0, y0, x1, y1, half_width):
    """The strip's four corners, in the order that goes round the outline.

    The device fills a dot whose centre lies on the outline too; PostScript
    fills one whose centre lies inside, so the outline moves out a little,
    across the line and along it.
    """
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    nx, ny = -uy, ux
    outline = []
    # (side, end): the start's two corners, then the end's in reverse.
    for side, end in ((1, 0), (-1, 0), (-1, 1), (1, 1)):
        x, y = (x1, y1) if end else (x0, y0)
        along = OUTWARDS if end else -OUTWARDS
        outline.append((rounded(x + side * nx * half_width) + side * nx * OUTWARDS + ux * along,
                        rounded(y + side * ny * half_width) + side * ny * OUTWARDS + uy * along))
    return outline


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__.strip().splitlines()[-1])
    window_width, window_height, page_width, page_height = (int(a) for a in argv[1:5])
    dpi = float(argv[5])
    out = sys.stdout
    points = lambda dots: dots * 72 / dpi
    out.write("%!PS-Adobe-3.0\n")
    out.write("%%%%BoundingBox: 0 0 %d %d\n" % (math.ceil(points(page_width)), math.ceil(points(page_height))))
    out.write("%%Pages: 1\n%%EndComments\n")
    out.write("<< /PageSize [%.4f %.4f] >> setpagedevice\n" % (points(page_width), points(page_height)))
    # Fill the dots whose centres lie inside, as the device does, where the
    # interpreter lets us choose.
    out.write("/.setfilladjust2 where { pop 0 0 .setfilladjust2 } if\n")
    out.write("/L { moveto lineto lineto lineto closepath fill } bind def\n")
    for i, (r, g, b) in enumerate(PENS):
        out.write("/c%d { %g %g %g setrgbcolor } bind def\n" % (i, r / 255, g / 255, b / 255))
    out.write("%%Page: 1 1\n")
    # One unit a dot; a dot's centre at whole coordinates. Row 0 of the
    # drawing is the bottom row of the raster, one row below the page.
    out.write("72 %g div dup scale 0.5 %g translate\n" % (dpi, page_height - window_height - 0.5))
    for n, line in enumerate(lines(window_width, window_height)):
        out.write("c%d %s L\n" % (n % len(PENS), " ".join("%.2f %.2f" % point for point in corners(*line))))
    out.write("showpage\n%%EOF\n")


if __name__ == "__main__":
    main(sys.argv)
