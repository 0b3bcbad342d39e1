#!/usr/bin/python3
"""An independent reader of a transformation job file (.trn), written from
its byte tables alone: prints the job as JSON.

    trn_reader.py FILE

The job: uint16 0x3400, int32 header size H, then in H bytes the job name
(int32 n = bytes + 1, CP1251 text, a zero byte), int32 reserved, the folder
(string) and the kind (byte); the simple parameters (70 bytes, 0x3401), the
control points (170 bytes, 0x3403); int32 entry count and the entries. An
entry: uint16 0x3402, int32 header size, source file, target file (strings),
centre byte, caption (string), item type (byte), int32 child count and the
children. Every size must match what it holds exactly; the file must end
with the last entry."""

import json
import struct
import sys


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.at + size > len(self.data):
            raise ValueError('file ends at %d, %d bytes wanted' % (self.at, size))
        values = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return values if len(values) > 1 else values[0]

    def string(self):
        n = self.take('<i')
        if n < 1:
            raise ValueError('string length %d at %d' % (n, self.at))
        raw = self.take('<%ds' % n)
        if raw[-1] != 0:
            raise ValueError('string without its zero byte at %d' % self.at)
        return raw[:-1].decode('cp1251')


def header(r, code, fields):
    if r.take('<H') != code:
        raise ValueError('list code is not 0x%04x at %d' % (code, r.at - 2))
    size = r.take('<i')
    start = r.at
    out = {}
    for name, kind in fields:
        out[name] = r.string() if kind == 's' else r.take('<' + kind)
    if r.at - start != size:
        raise ValueError('header of %d bytes holds %d' % (size, r.at - start))
    return out


def entry(r):
    e = header(r, 0x3402, [('source', 's'), ('target', 's'), ('centre', 'B'), ('caption', 's'), ('type', 'B')])
    e['children'] = [entry(r) for _ in range(r.take('<i'))]
    return e


def main(argv):
    r = Reader(open(argv[1], 'rb').read())
    job = header(r, 0x3400, [('name', 's'), ('reserved', 'i'), ('path', 's'), ('kind', 'B')])
    simple = header(r, 0x3401, [('scale_x', 'd'), ('scale_y', 'd'), ('shift_x', 'd'), ('shift_y', 'd'),
                                ('angle', 'd'), ('flags', 'i'), ('centre_x', 'd'), ('centre_y', 'd')])
    if r.take('<i') != 0:
        raise ValueError('simple parameters with items')
    job['simple'] = simple
    if r.take('<H') != 0x3403 or r.take('<i') != 0:
        raise ValueError('control points without their empty header')
    points = []
    for _ in range(8):
        if r.take('<i') != 16:
            raise ValueError('point block not of 16 bytes')
        points.append(list(r.take('<dd')))
    if r.take('<i') != 0:
        raise ValueError('control points with items')
    job['source_points'], job['target_points'] = points[:4], points[4:]
    job['entries'] = [entry(r) for _ in range(r.take('<i'))]
    if r.at != len(r.data):
        raise ValueError('%d bytes after the last entry' % (len(r.data) - r.at))
    json.dump(job, sys.stdout, ensure_ascii=False, sort_keys=True)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
