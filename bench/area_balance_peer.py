#!/usr/bin/python3
# The peer of bench/area_balance: the same three layers of 316 x 317
# jittered parcels (hundredths of a metre, the same grid and jitter) and the
# same three contours, balanced with shapely: an STRtree per layer, the
# parcels whose boxes meet the contour, the sum of their intersection areas.
# Prints the time of each balance and each layer's area in square metres;
# they agree with bench_area_balance's within 0.01 m2.
#
# Run by hand under Debian's Python: /usr/bin/python3 bench/area_balance_peer.py
import time

from shapely.geometry import Polygon, box
from shapely.strtree import STRtree

ROWS, COLS = 316, 317
DX, DY = 2000, 2500
X0, Y0 = 610000000, 43000000
M32 = 0xFFFFFFFF


def jitter(i, j, seed):
    if i == 0 or j == 0 or i == ROWS or j == COLS:
        return 0, 0
    h = ((i * 1000003 + j) * 2654435761 + seed * 40503) & M32
    h ^= h >> 15
    h = (h * 2246822519) & M32
    h ^= h >> 13
    return h % 401 - 200, (h >> 16) % 401 - 200


def parcels(seed):
    vertex = {}
    for i in range(ROWS + 1):
        for j in range(COLS + 1):
            jx, jy = jitter(i, j, seed)
            vertex[i, j] = (X0 + i * DX + jx, Y0 + j * DY + jy)
    return [Polygon([vertex[i, j], vertex[i, j + 1], vertex[i + 1, j + 1], vertex[i + 1, j]])
            for i in range(ROWS) for j in range(COLS)]


def rect(south, west, north, east):
    return box(south * 100, west * 100, north * 100, east * 100)


def main():
    start = time.perf_counter()
    layers = [parcels(seed) for seed in (1, 2, 3)]
    trees = [STRtree(layer) for layer in layers]
    print("parcels and trees built in %.0f ms" % ((time.perf_counter() - start) * 1000))

    south, west = X0 / 100, Y0 / 100
    north, east = south + ROWS * DX / 100, west + COLS * DY / 100
    cx, cy = (south + north) / 2 + 3.3, (west + east) / 2 + 7.7
    contours = [
        ("1 ha", rect(cx - 50, cy - 50, cx + 50, cy + 50)),
        ("100 ha", rect(cx - 500, cy - 500, cx + 500, cy + 500)),
        ("whole extent", rect(south - 1, west - 1, north + 1, east + 1)),
    ]
    for run in range(3):
        print("run %d" % (run + 1))
        for name, contour in contours:
            start = time.perf_counter()
            areas = []
            for layer, tree in zip(layers, trees):
                # shapely 1.8 hands back the geometries, 2.x their indices.
                hits = [layer[k] if isinstance(k, int) or hasattr(k, "__index__") else k
                        for k in tree.query(contour)]
                areas.append(sum(contour.intersection(p).area for p in hits) / 1e4)
            ms = (time.perf_counter() - start) * 1000
            print("  %-12s %9.1f ms  contour %.2f m2, total %.2f m2, layers %s"
                  % (name, ms, contour.area / 1e4, sum(areas), " ".join("%.2f" % a for a in areas)))


if __name__ == "__main__":
    main()
