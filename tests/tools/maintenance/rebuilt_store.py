#!/usr/bin/python3
"""Checks a rebuilt store against its damaged input with the independent
store reader: the rebuilt store holds exactly the objects that reader can
read from the input, less the documented drops, compared as multisets
(the rebuild sorts the objects into new blocks).

    rebuilt_store.py CHECKS_DIR INPUT REBUILT [--contour] [--doubles REFERENCE]

What the reader can read from a damaged block: the records before the
first one it cannot read; after that record, reading goes on at the
record's end when its size word keeps it inside the block, else the rest of
the block is lost. Documented drops: with --contour an outline whose size
word is 3982 or more; with --doubles an object whose code (not 0) is the
code of an object of the reference store.

Prints the number of objects compared; exits 1 with the differences."""

import collections
import sys

VARIABLE_MIN = {0: 8, 2: 8, 6: 17}


def salvage(store_reader, path):
    dir_name, data_name = store_reader.pair_names(path)
    with open(dir_name, 'rb') as f:
        kind, entries = store_reader.read_directory(f.read())
    with open(data_name, 'rb') as f:
        data = f.read()
    reader = store_reader.READERS[kind]
    objects = []
    for number in range(len(entries)):
        raw = data[number * store_reader.BLOCK_BYTES:(number + 1) * store_reader.BLOCK_BYTES]
        b = store_reader.Block(number, raw.ljust(store_reader.BLOCK_BYTES, b'\0'))
        count = b.i32(0)
        for _ in range(max(count, 0)):
            start = b.word
            try:
                obj, _, _ = reader(b)
                objects.append(obj)
            except (store_reader.StoreFormatError, IndexError):
                size = b.i32(start) if 1 <= start < store_reader.BLOCK_WORDS else 0
                if kind in VARIABLE_MIN and size >= VARIABLE_MIN[kind] and start + size <= store_reader.BLOCK_WORDS:
                    b.word = start + size
                    continue
                break
    return kind, objects


def main(argv):
    sys.path.insert(0, argv[1])
    import store_reader
    contour = '--contour' in argv
    doubles = set()
    if '--doubles' in argv:
        reference = store_reader.read_store(argv[argv.index('--doubles') + 1])
        doubles = {o['code'] for o in reference['objects'] if o['code'] != 0}
    kind, found = salvage(store_reader, argv[2])
    expected = collections.Counter()
    for obj in found:
        if contour and kind == store_reader.OUTLINE and obj['size'] >= 3982:
            continue
        if contour and obj['code'] in doubles:
            continue
        expected[store_reader.canonical(obj)] += 1
    rebuilt = store_reader.read_store(argv[3])
    actual = store_reader.object_multiset(rebuilt)
    problems = rebuilt['problems']
    if actual != expected or problems or rebuilt['kind'] != kind:
        print('kind %d, rebuilt kind %d, problems %s' % (kind, rebuilt['kind'], problems))
        for text in sorted((expected - actual).elements()):
            print('missing: ' + text)
        for text in sorted((actual - expected).elements()):
            print('extra: ' + text)
        return 1
    print(sum(actual.values()))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
