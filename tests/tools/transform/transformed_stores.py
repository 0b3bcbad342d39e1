#!/usr/bin/python3
"""Checks a transformed store against its source with the independent store
reader: every object of the target equals an object of the source with each
point p mapped to round(100 * f(p / 100)), where f is the affine map
X' = k1*x + k3*y + k5, Y' = k2*x + k4*y + k6 in map units, and everything
else of the object unchanged. Objects are compared as multisets, since the
target's blocks sort anew.

    transformed_stores.py CHECKS_DIR k1 k2 k3 k4 k5 k6 SOURCE TARGET

Prints the number of objects compared; exits 1 with the differences."""

import collections
import json
import sys


def main(argv):
    sys.path.insert(0, argv[1])
    import store_reader
    k1, k2, k3, k4, k5, k6 = (float(v) for v in argv[2:8])
    source = store_reader.read_store(argv[8])
    target = store_reader.read_store(argv[9])

    def f(p):
        u, v = p[0] / 100, p[1] / 100
        # The same operations in the same order as the layers apply them.
        return [round((k1 * u + k3 * v + k5) * 100), round((k2 * u + k4 * v + k6) * 100)]

    def mapped(obj):
        obj = dict(obj)
        if 'point' in obj:
            obj['point'] = f(obj['point'])
        if 'points' in obj:
            obj['points'] = [f(p) for p in obj['points']]
        if 'box' in obj:
            # An outline's stored bounds are those of its new points.
            xs = [p[0] for p in obj['points']]
            ys = [p[1] for p in obj['points']]
            obj['box'] = {'x_min': min(xs), 'x_max': max(xs), 'y_min': min(ys), 'y_max': max(ys)}
        return obj

    want = collections.Counter(store_reader.canonical(mapped(o)) for o in source['objects'])
    got = store_reader.object_multiset(target)
    problems = source['problems'] + target['problems']
    if source['kind'] != target['kind']:
        problems.append('kinds differ: %d and %d' % (source['kind'], target['kind']))
    if want != got:
        problems.append({'missing': list((want - got).elements())[:5], 'extra': list((got - want).elements())[:5]})
    if problems:
        print(json.dumps(problems, ensure_ascii=False))
        return 1
    print(sum(want.values()))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
