#!/usr/bin/python3
"""An independent reader of a layer object store, written from the byte
tables of the store files alone (standard library only). A store is a pair of
files: the block directory `<name>.&qz` and the data blocks `<name>.q&z`.

    store_reader.py STORE              -> JSON: kind, directory, blocks, objects
    store_reader.py --objects STORE    -> JSON: kind, problems and the objects
                                          without their places, sorted

STORE is either file of the pair (or the name with any other extension).
Coordinates are printed as [x, y] pairs: x the first (north) coordinate and
y the second (east), in hundredths of a map unit as stored; the records
themselves hold y before x.

As a module: read_store(path) returns the same dictionary; canonical(obj)
turns one object into a string that compares equal for equal objects, and
object_multiset(store) counts them, so that stores can be compared as
multisets of objects whatever the blocks they landed in.

Damage that stops the walk through a block (a size word that runs past the
block, a count that does not fit) raises StoreFormatError. Broken
invariants that leave the records readable (a record outside the key range
of its stripe, an X outside the range its directory entry has recorded, a
short data file) are listed under "problems"."""

import collections
import json
import os
import struct
import sys

BLOCK_BYTES = 32000
BLOCK_WORDS = 8000
ENTRY_BYTES = 20

OUTLINE, SEGMENT, TEXT, POINT, SIGN, NOTE = 0, 1, 2, 3, 4, 6
FIXED_WORDS = {SEGMENT: 6, POINT: 4, SIGN: 7}
KIND_NAMES = {OUTLINE: 'outline', SEGMENT: 'segment', TEXT: 'text', POINT: 'point',
              SIGN: 'sign', NOTE: 'note'}

CARD_KEPT = 0x400


class StoreFormatError(Exception):
    pass


def pair_names(path):
    base, _ = os.path.splitext(path)
    return base + '.&qz', base + '.q&z'


def half(v):
    """div 2: halves and truncates toward zero."""
    return -((-v) // 2) if v < 0 else v // 2


def read_directory(data):
    if len(data) < 2:
        raise StoreFormatError('directory file of %d bytes has no store kind' % len(data))
    kind = struct.unpack_from('<H', data, 0)[0]
    entries = []
    for i in range((len(data) - 2) // ENTRY_BYTES):
        low, high, xmin, xmax, reserved = struct.unpack_from('<5i', data, 2 + ENTRY_BYTES * i)
        entries.append({'key_low': low, 'key_high': high, 'x_min': xmin, 'x_max': xmax,
                        'reserved': reserved})
    return kind, entries


class Block:
    def __init__(self, number, data):
        self.number = number
        self.data = data
        self.word = 1

    def where(self):
        return 'block %d, word %d (file offset %d)' % (self.number, self.word,
                                                        self.number * BLOCK_BYTES + 4 * self.word)

    def need(self, words, what):
        if words < 0 or self.word + words > BLOCK_WORDS:
            raise StoreFormatError('%s of %d words runs past the block at %s' % (what, words, self.where()))

    def i32(self, word):
        return struct.unpack_from('<i', self.data, 4 * word)[0]

    def words(self, n):
        v = struct.unpack_from('<%di' % n, self.data, 4 * self.word)
        self.word += n
        return v


def xy(y, x):
    return [x, y]


def read_outline(b):
    b.need(8, 'outline header')
    size = b.i32(b.word)
    b.need(size, 'outline')
    start = b.word
    size, code, p, ymin, xmin, ymax, xmax, flags = b.words(8)
    rest = size - 8 - 2 * p
    if p < 0 or rest < 0 or rest % 3:
        raise StoreFormatError('outline size %d does not fit %d points plus whole triples at block %d, word %d'
                               % (size, p, b.number, start))
    coords = b.words(2 * p)
    points = [xy(coords[2 * i], coords[2 * i + 1]) for i in range(p)]
    reals = []
    for _ in range(rest // 3):
        index = b.words(1)[0]
        value = struct.unpack_from('<d', b.data, 4 * b.word)[0]
        b.word += 2
        if not 0 <= index < p:
            raise StoreFormatError('outline triple names point %d of %d at block %d, word %d'
                                   % (index, p, b.number, start))
        reals.append([index, value])
    obj = {'kind': OUTLINE, 'code': code, 'flags': flags, 'size': size, 'stored_points': p,
           'box': {'x_min': xmin, 'y_min': ymin, 'x_max': xmax, 'y_max': ymax},
           'points': points, 'reals': reals}
    if flags & CARD_KEPT and p > 2:
        obj['points'], obj['card'] = points[:-3], points[-3:]
    return obj, half(xmin + xmax), (xmin, xmax)


def read_segment(b):
    b.need(6, 'segment')
    y1, x1, y2, x2, code, flags = b.words(6)
    obj = {'kind': SEGMENT, 'code': code, 'flags': flags, 'points': [xy(y1, x1), xy(y2, x2)]}
    return obj, half(x1 + x2), (min(x1, x2), max(x1, x2))


def text_bytes(b, word, length):
    raw = b.data[4 * word:4 * word + length]
    return raw.decode('cp866')


def read_text(b):
    b.need(8, 'text header')
    start = b.word
    size, code, length, y1, x1, y2, x2, flags = b.words(8)
    if not 0 <= length <= 255 or size != 8 + (length + 3) // 4:
        raise StoreFormatError('text of %d bytes in a record of %d words at block %d, word %d'
                               % (length, size, b.number, start))
    b.word = start
    b.need(size, 'text')
    obj = {'kind': TEXT, 'code': code, 'flags': flags, 'size': size, 'length': length,
           'text': text_bytes(b, start + 8, length), 'points': [xy(y1, x1), xy(y2, x2)]}
    b.word = start + size
    return obj, half(x1 + x2), (min(x1, x2), max(x1, x2))


def read_point(b):
    b.need(4, 'point')
    y, x, code, fourth = b.words(4)
    return {'kind': POINT, 'code': code, 'fourth': fourth, 'point': xy(y, x)}, x, (x, x)


def read_sign(b):
    b.need(7, 'sign')
    y, x = b.words(2)
    angle = struct.unpack_from('<d', b.data, 4 * b.word)[0]
    b.word += 2
    number, code, flags = b.words(3)
    obj = {'kind': SIGN, 'code': code, 'flags': flags, 'number': number, 'angle': angle,
           'point': xy(y, x)}
    return obj, x, (x, x)


def read_note(b):
    b.need(17, 'note header')
    start = b.word
    h = b.data[4 * start:4 * start + 68]
    size, code, length, ay, ax, tx, ty, attach, height = struct.unpack_from('<9i', h, 0)
    angle = struct.unpack_from('<d', h, 36)[0]
    halign, valign = h[44], h[45]
    ymin, xmin, ymax, xmax, kept = struct.unpack_from('<5i', h, 46)
    if not 0 <= length <= 255 or size != 17 + (length + 3) // 4:
        raise StoreFormatError('note of %d bytes in a record of %d words at block %d, word %d'
                               % (length, size, b.number, start))
    b.need(size, 'note')
    obj = {'kind': NOTE, 'code': code, 'size': size, 'length': length,
           'text': text_bytes(b, start + 17, length),
           'anchor': xy(ay, ax), 'target': [tx, ty], 'leader_attach': attach,
           'height': height, 'angle': angle, 'align': [halign, valign],
           'box': {'x_min': xmin, 'y_min': ymin, 'x_max': xmax, 'y_max': ymax},
           'kept': kept, 'tail': h[66:68].hex()}
    b.word = start + size
    return obj, half(xmin + xmax), (xmin, xmax)


READERS = {OUTLINE: read_outline, SEGMENT: read_segment, TEXT: read_text, POINT: read_point,
           SIGN: read_sign, NOTE: read_note}


def read_block(kind, number, data):
    b = Block(number, data)
    count = b.i32(0)
    if not 0 <= count < BLOCK_WORDS:
        raise StoreFormatError('block %d holds a count of %d records' % (number, count))
    found = []
    for index in range(count):
        obj, key, xs = READERS[kind](b)
        found.append((index, obj, key, xs))
    return count, b.word, found


def read_store(path):
    dir_name, data_name = pair_names(path)
    with open(dir_name, 'rb') as f:
        kind, entries = read_directory(f.read())
    if kind not in READERS:
        raise StoreFormatError('unknown store kind %d' % kind)
    with open(data_name, 'rb') as f:
        data = f.read()
    problems = []
    if len(data) < len(entries) * BLOCK_BYTES:
        problems.append('data file of %d bytes is shorter than %d blocks' % (len(data), len(entries)))
    blocks, objects = [], []
    for number, entry in enumerate(entries):
        raw = data[number * BLOCK_BYTES:(number + 1) * BLOCK_BYTES].ljust(BLOCK_BYTES, b'\0')
        count, used, found = read_block(kind, number, raw)
        blocks.append({'count': count, 'used_words': used})
        for index, obj, key, (xmin, xmax) in found:
            if not entry['key_low'] <= key <= entry['key_high']:
                problems.append('block %d record %d: key %d outside the stripe %d .. %d'
                                % (number, index, key, entry['key_low'], entry['key_high']))
            if xmin < entry['x_min'] or xmax > entry['x_max']:
                problems.append('block %d record %d: X %d .. %d outside the recorded %d .. %d'
                                % (number, index, xmin, xmax, entry['x_min'], entry['x_max']))
            obj['block'], obj['index'] = number, index
            objects.append(obj)
    return {'kind': kind, 'kind_name': KIND_NAMES[kind], 'directory': entries, 'blocks': blocks,
            'objects': objects, 'problems': problems}


def canonical(obj):
    """The object without its position in the store, as a sorted-key JSON string."""
    return json.dumps({k: v for k, v in obj.items() if k not in ('block', 'index')},
                      ensure_ascii=False, sort_keys=True)


def object_multiset(store):
    return collections.Counter(canonical(o) for o in store['objects'])


def main(argv):
    if len(argv) == 3 and argv[1] == '--objects':
        store = read_store(argv[2])
        objs = sorted(canonical(o) for o in store['objects'])
        sys.stdout.write('{"kind": %d, "problems": %s, "objects": [\n%s]}\n'
                         % (store['kind'], json.dumps(store['problems'], ensure_ascii=False), ',\n'.join(objs)))
        return 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 1
    json.dump(read_store(argv[1]), sys.stdout, ensure_ascii=False, indent=1, sort_keys=True)
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main(sys.argv))
    except (StoreFormatError, OSError) as e:
        print('store_reader: ' + str(e), file=sys.stderr)
        sys.exit(2)
