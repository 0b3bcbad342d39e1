# Reads the cases written by GeometryCrossCheck_test and answers with
# shapely's values, one line per case:
#   AREA <id> n x y ...                 -> AREA <id> <area>
#   PIP <id> n x y ... m px py ...      -> PIP <id> <0/1 per point>
#   INTER <id> n x y ... m x y ...      -> INTER <id> <area of the intersection>
# Coordinates are taken as (x, y) = (X, Y); only absolute areas are compared,
# so the mirrored orientation does not matter. An INTER polygon that is not
# simple ends the script with an error: its area would compare nothing.
import sys

from shapely.geometry import Point, Polygon


def ring(values, pos):
    n = int(values[pos])
    pts = [(float(values[pos + 1 + 2 * i]), float(values[pos + 2 + 2 * i])) for i in range(n)]
    return pts, pos + 1 + 2 * n


def main(src, dst):
    out = []
    with open(src) as f:
        for line in f:
            v = line.split()
            if not v:
                continue
            kind, ident = v[0], v[1]
            if kind == "AREA":
                pts, _ = ring(v, 2)
                out.append("AREA %s %.17g" % (ident, Polygon(pts).area))
            elif kind == "PIP":
                pts, pos = ring(v, 2)
                tests, _ = ring(v, pos)
                poly = Polygon(pts)
                out.append("PIP %s %s" % (ident, "".join("1" if poly.contains(Point(p)) else "0" for p in tests)))
            elif kind == "INTER":
                a, pos = ring(v, 2)
                b, _ = ring(v, pos)
                for name, pts in (("first", a), ("second", b)):
                    if not Polygon(pts).is_valid:
                        raise SystemExit("INTER %s: the %s polygon is not simple" % (ident, name))
                out.append("INTER %s %.17g" % (ident, Polygon(a).intersection(Polygon(b)).area))
            else:
                raise SystemExit("unknown case " + kind)
    with open(dst, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
