"""A georeference recomputed independently from its written values.

Arguments: B0 and L0 as degrees minutes seconds, X0, Y0, then for each of
four control points B (d m s), L (d m s), X and Y.

Prints, one per line:
  uv <i> <u> <v>       the spherical projection of control point i
  linear <ax> <bx> <ay> <by>
                       dX = ax*du + bx*dv and dY = ay*du + by*dv solved
                       exactly on the differences 1-3 and 2-4
  fit <x0> <ax> <bx> <y0> <ay> <by> <residual>
                       an affine X = x0 + ax*u + bx*v (Y alike) fitted to all
                       four points by least squares, and its largest
                       residual distance
"""
import math
import sys

import numpy

R = 6367554.0


def rad(d, m, s):
    return (d + m / 60.0 + s / 3600.0) * math.pi / 180.0


def main():
    v = [float(a) for a in sys.argv[1:]]
    b0, l0 = rad(*v[0:3]), rad(*v[3:6])
    points = []
    for i in range(4):
        p = v[8 + 8 * i: 16 + 8 * i]
        b, l = rad(*p[0:3]), rad(*p[3:6])
        u = R * math.sin(b - b0)
        w = R * math.cos(b) * math.sin(l - l0)
        points.append((u, w, p[6], p[7]))
        print("uv %d %r %r" % (i + 1, u, w))

    def diff(i, j):
        return [points[i][k] - points[j][k] for k in range(4)]

    d13, d24 = diff(0, 2), diff(1, 3)
    a = numpy.array([[d13[0], d13[1]], [d24[0], d24[1]]])
    ax, bx = numpy.linalg.solve(a, numpy.array([d13[2], d24[2]]))
    ay, by = numpy.linalg.solve(a, numpy.array([d13[3], d24[3]]))
    print("linear %r %r %r %r" % (ax, bx, ay, by))

    design = numpy.array([[1.0, p[0], p[1]] for p in points])
    cx = numpy.linalg.lstsq(design, numpy.array([p[2] for p in points]), rcond=None)[0]
    cy = numpy.linalg.lstsq(design, numpy.array([p[3] for p in points]), rcond=None)[0]
    residual = max(math.hypot(design[i] @ cx - p[2], design[i] @ cy - p[3]) for i, p in enumerate(points))
    print("fit %r %r %r %r %r %r %r" % (cx[0], cx[1], cx[2], cy[0], cy[1], cy[2], residual))


if __name__ == "__main__":
    main()
