#!/usr/bin/python3
"""Independent checks of the transformation parameters.

fit FILE: each line holds the source points x1 y1 .. x4 y4, the target
  points X1 Y1 .. X4 Y4 and the six coefficients k1..k6 the program found.
  For each line prints numpy's least-squares affine fit, numpy's own solution
  of the diagonal equations with the mean shift, and the residual sums of the
  program's coefficients over the four points:
  "lstsq k1..k6 | diag k1..k6 | resid rx ry".
trp FILE: decodes a parameter file by its byte layout with struct and prints
  "simple ScaleX ScaleY ShiftX ShiftY Angle Flags CentreX CentreY" or
  "points x1 y1 .. x4 y4 X1 Y1 .. X4 Y4"; any departure from the layout
  (sizes, lengths, counts, trailing bytes) fails.
"""
import struct
import sys

import numpy as np


def r(values):
    return [repr(float(v)) for v in values]


def fit(name):
    for line in open(name):
        v = [float(t) for t in line.split()]
        if not v:
            continue
        src = np.array(v[0:8]).reshape(4, 2)
        dst = np.array(v[8:16]).reshape(4, 2)
        ours = v[16:22]
        # Least squares: [x y 1] @ [[k1 k2] [k3 k4] [k5 k6]] = [X Y].
        a = np.column_stack([src, np.ones(4)])
        sol, *_ = np.linalg.lstsq(a, dst, rcond=None)
        lstsq = [sol[0, 0], sol[0, 1], sol[1, 0], sol[1, 1], sol[2, 0], sol[2, 1]]
        # The diagonals T1-T3 and T2-T4 fix the linear part exactly.
        d = np.array([src[0] - src[2], src[1] - src[3]])
        dd = np.array([dst[0] - dst[2], dst[1] - dst[3]])
        lin = np.linalg.solve(d, dd)  # rows: [k1 k2], [k3 k4]
        shift = (dst - src @ lin).mean(axis=0)
        diag = [lin[0, 0], lin[0, 1], lin[1, 0], lin[1, 1], shift[0], shift[1]]
        k = np.array(ours)
        rx = sum(k[0] * src[i, 0] + k[2] * src[i, 1] + k[4] - dst[i, 0] for i in range(4))
        ry = sum(k[1] * src[i, 0] + k[3] * src[i, 1] + k[5] - dst[i, 1] for i in range(4))
        print("lstsq", *r(lstsq), "| diag", *r(diag), "| resid", *r([rx, ry]))


def trp(name):
    data = open(name, "rb").read()
    (code,) = struct.unpack_from("<H", data, 0)
    if code == 0x3401:
        assert len(data) == 70, len(data)
        (header,) = struct.unpack_from("<i", data, 2)
        assert header == 60, header
        fields = struct.unpack_from("<dddddidd", data, 6)
        (count,) = struct.unpack_from("<i", data, 66)
        assert count == 0, count
        print("simple", *r(fields[:5]), fields[5], *r(fields[6:]))
    elif code == 0x3403:
        assert len(data) == 170, len(data)
        (header,) = struct.unpack_from("<i", data, 2)
        assert header == 0, header
        values = []
        for i in range(8):
            size, x, y = struct.unpack_from("<idd", data, 6 + 20 * i)
            assert size == 16, size
            values += [x, y]
        (count,) = struct.unpack_from("<i", data, 166)
        assert count == 0, count
        print("points", *r(values))
    else:
        raise SystemExit("unknown list code %#x" % code)


if __name__ == "__main__":
    {"fit": fit, "trp": trp}[sys.argv[1]](sys.argv[2])
