# Compares strips built along lines with shapely's buffers. Each line of the
# input file is one case, every point already given as (east, north):
#   <id> <kind> <width> n x y ... m x y ...
# the source (n points) and our ring (m points). Kinds:
#   CENTRE  LineString.buffer(w / 2), flat ends, mitred joins
#   RIGHT   LineString.buffer(-w, single_sided=True), the same styles
#   LEFT    LineString.buffer(w, single_sided=True), the same styles
#   INSET   the exterior of Polygon(source).buffer(-w), mitred joins
# Answers one line per case: <id> <area of the symmetric difference> <area
# of shapely's strip>. A ring of ours that is not a simple polygon ends the
# script with an error, so it can never compare as equal by accident.
import sys

from shapely.geometry import LineString, Polygon

from shapely_check import ring as points

FLAT = 2
MITRE = 2
MITRE_LIMIT = 10


def reference(kind, width, source):
    if kind == "CENTRE":
        return LineString(source).buffer(width / 2, cap_style=FLAT, join_style=MITRE, mitre_limit=MITRE_LIMIT)
    if kind in ("RIGHT", "LEFT"):
        distance = -width if kind == "RIGHT" else width
        return LineString(source).buffer(distance, single_sided=True, cap_style=FLAT, join_style=MITRE,
                                         mitre_limit=MITRE_LIMIT)
    if kind == "INSET":
        inset = Polygon(source).buffer(-width, join_style=MITRE, mitre_limit=MITRE_LIMIT)
        if inset.geom_type != "Polygon":
            raise SystemExit("INSET: the inset is not one polygon")
        return Polygon(inset.exterior.coords)
    raise SystemExit("unknown kind " + kind)


def main(src):
    out = []
    with open(src) as f:
        for line in f:
            v = line.split()
            if not v:
                continue
            ident, kind, width = v[0], v[1], float(v[2])
            source, pos = points(v, 3)
            ring, _ = points(v, pos)
            ours = Polygon(ring)
            if not ours.is_valid:
                raise SystemExit("%s: our ring is not a simple polygon" % ident)
            theirs = reference(kind, width, source)
            out.append("%s %.17g %.17g" % (ident, ours.symmetric_difference(theirs).area, theirs.area))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
