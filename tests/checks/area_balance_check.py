# Independent answers for the area balance tests.
#
#   area_balance_check.py areas <file>
#     The file holds lines "CONTOUR n x y ..." (one, first) and
#     "OBJECT <layer> n x y ...", coordinates in hundredths of a metre.
#     Prints "CONTOUR <area>" and, per layer, "LAYER <layer> <area>": the
#     sum over the layer's objects of shapely's contour.intersection(object)
#     area, in square metres (/ 10^4).
#
#   area_balance_check.py report <file>
#     Reads the report with the csv module (";"-delimited, CP1251) and
#     prints each row as a JSON list, one per line.
import csv
import json
import sys

from shapely.geometry import Polygon


def ring(values):
    n = int(values[0])
    return [(float(values[1 + 2 * i]), float(values[2 + 2 * i])) for i in range(n)]


def areas(path):
    contour = None
    totals = {}
    with open(path) as f:
        for line in f:
            v = line.split()
            if not v:
                continue
            if v[0] == "CONTOUR":
                contour = Polygon(ring(v[1:]))
                if not contour.is_valid:
                    sys.exit("contour is not a simple polygon")
                print("CONTOUR %.6f" % (contour.area / 1e4))
            elif v[0] == "OBJECT":
                layer = v[1]
                obj = Polygon(ring(v[2:]))
                if not obj.is_valid:
                    sys.exit("object of layer %s is not a simple polygon" % layer)
                totals[layer] = totals.get(layer, 0.0) + contour.intersection(obj).area / 1e4
    for layer, area in sorted(totals.items()):
        print("LAYER %s %.6f" % (layer, area))


def report(path):
    with open(path, newline="", encoding="cp1251") as f:
        raw = f.read()
    if "\r\n" not in raw or raw.replace("\r\n", "").find("\n") >= 0:
        sys.exit("lines are not ended by CR LF")
    for row in csv.reader(raw.split("\r\n")[:-1], delimiter=";"):
        print(json.dumps(row, ensure_ascii=False))


if __name__ == "__main__":
    {"areas": areas, "report": report}[sys.argv[1]](sys.argv[2])
