# Reads the coordinate catalogue's exports independently of our code.
#   catalogue FILE  the CP1251 text catalogue by fixed columns; checks the
#                   side lengths and directions against math and the area
#                   against shapely, prints "P x y" per point
#   akt FILE        the .akt file by fixed widths, prints "P x y" per point
#   sheet FILE      the spreadsheet copy (UTF-8 here) with the csv module,
#                   TAB-delimited, lines split at CR; prints the cells of
#                   each row joined by "|"
import csv
import math
import sys

from shapely.geometry import Polygon


def fail(message):
    print(message)
    sys.exit(1)


def catalogue(name):
    with open(name, encoding="cp1251", newline="") as f:
        text = f.read()
    if "\r\n" not in text:
        fail("lines are not ended by CR LF")
    lines = text.split("\r\n")
    area = None
    points = []
    sides = []
    for line in lines:
        if line.startswith("  Площадь  :"):
            area = float(line[12:25])
        elif line.startswith("| ") and line[2:4].strip().isdigit():
            points.append((float(line[6:17]), float(line[19:30])))
        elif line.startswith("|    |") and line[32:43].strip():
            sides.append((float(line[32:43]), int(line[46:49]), float(line[50:55])))
    for i, (length, degrees, minutes) in enumerate(sides):
        (x1, y1), (x2, y2) = points[i], points[(i + 1) % len(points)]
        expected = math.hypot(x2 - x1, y2 - y1)
        if abs(expected - length) > 0.0051:
            fail("side %d length %.4f, math %.4f" % (i + 1, length, expected))
        bearing = math.degrees(math.atan2(y2 - y1, x2 - x1)) % 360
        shown = degrees + minutes / 60
        if abs(bearing - shown) * 60 > 0.0051:
            fail("side %d direction %d %.2f', math %.4f deg" % (i + 1, degrees, minutes, bearing))
    if len(points) >= 3 and abs(Polygon(points).area - area) > 0.0051:
        fail("area %.2f, shapely %.4f" % (area, Polygon(points).area))
    for x, y in points:
        print("P %.2f %.2f" % (x, y))
    print("S %d" % len(sides))


def akt(name):
    with open(name, "rb") as f:
        lines = f.read().split(b"\r\n")
    for line in lines[2:]:
        if not line.strip():
            continue
        # Y takes the last 12 characters, or more up to the blank that a
        # wider Y has before it; X the characters before.
        start = len(line) - 12
        if line[start - 1:start] != b" " and line[start:start + 1] != b" ":
            start = line.rindex(b" ", 0, start) + 1
        print("P %.2f %.2f" % (float(line[:start]), float(line[start:])))


def sheet(name):
    with open(name, encoding="utf-8", newline="") as f:
        rows = f.read().split("\r")
    for row in csv.reader(rows, delimiter="\t"):
        print("|".join(cell.strip() for cell in row))


{"catalogue": catalogue, "akt": akt, "sheet": sheet}[sys.argv[1]](sys.argv[2])
