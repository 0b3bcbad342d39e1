"""The extent of a picture placed by two link points, fitted independently.

Arguments: W H, then for A and B: pixel column, pixel row, map X, map Y.
Map X is fitted on the pixel row and map Y on the pixel column through A
and B by least squares; the fits are evaluated at rows 0 and H and columns
0 and W. Prints "topX bottomX leftY rightY".
"""
import sys

import numpy


def fit(at, values, ends):
    design = numpy.column_stack([numpy.ones(len(at)), numpy.asarray(at, dtype=float)])
    coefficients = numpy.linalg.lstsq(design, numpy.asarray(values, dtype=float), rcond=None)[0]
    return [coefficients[0] + coefficients[1] * e for e in ends]


def main():
    w, h = (int(v) for v in sys.argv[1:3])
    a = [float(v) for v in sys.argv[3:7]]
    b = [float(v) for v in sys.argv[7:11]]
    top_x, bottom_x = fit([a[1], b[1]], [a[2], b[2]], [0, h])
    left_y, right_y = fit([a[0], b[0]], [a[3], b[3]], [0, w])
    print(" ".join(repr(float(v)) for v in (top_x, bottom_x, left_y, right_y)))


if __name__ == "__main__":
    main()
