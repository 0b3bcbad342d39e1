#!/usr/bin/python3
"""Reads the record map written by the table optimisation and the codes of
layer stores, independently of the program:

    record_map_check.py MAP.ils [STORE ...]

prints "map <old> <old> ..." (each 8-byte entry: the old record number as a
32-bit little-endian integer and a 32-bit 0; anything else is an error),
then for each store "codes <c> <c> ..." with the object codes sorted, read
by store_reader.py. Any error exits with status 1."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import store_reader  # noqa: E402


def main(argv):
    data = open(argv[0], 'rb').read()
    if len(data) % 8:
        raise SystemExit('record map of %d bytes' % len(data))
    olds = []
    for old, zero in struct.iter_unpack('<ii', data):
        if zero != 0:
            raise SystemExit('second word %d' % zero)
        olds.append(old)
    print('map ' + ' '.join(str(o) for o in olds))
    for path in argv[1:]:
        store = store_reader.read_store(path)
        print('codes ' + ' '.join(str(c) for c in sorted(o['code'] for o in store['objects'])))


if __name__ == '__main__':
    main(sys.argv[1:])
