#!/usr/bin/python3
"""An independent reader of `.map` files, written from the byte tables of the
map file alone (standard library only). It parses a whole file and prints it
as JSON, so that a test can compare what the program wrote with what an
outside reader finds in it.

    map_reader.py FILE            -> JSON on standard output
    map_reader.py --verify-password FILE PASSWORD
                                   -> "ok" / "wrong" (salted verifier field)

Settings records of the layer kinds are read by the functions in
SETTINGS_RECORDS, keyed by list code; a kind without one cannot be skipped
and stops the reader with an error."""

import hashlib
import json
import struct
import sys


class MapFormatError(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise MapFormatError('short file at offset %d (wanted %d bytes)' % (self.pos, n))
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def unpack(self, fmt):
        return struct.unpack('<' + fmt, self.take(struct.calcsize('<' + fmt)))

    def u8(self):
        return self.unpack('B')[0]

    def u16(self):
        return self.unpack('H')[0]

    def i16(self):
        return self.unpack('h')[0]

    def i32(self):
        return self.unpack('i')[0]

    def u32(self):
        return self.unpack('I')[0]

    def f64(self):
        return self.unpack('d')[0]

    def peek_u16(self):
        v = self.u16()
        self.pos -= 2
        return v

    def var_text(self, capacity):
        n = self.u8()
        if n > capacity:
            raise MapFormatError('text of %d characters in a field of %d' % (n, capacity))
        return self.take(n).decode('cp1251')

    def whole_text(self, capacity):
        """A text written whole: its text and the raw bytes of the field."""
        raw = self.take(capacity + 1)
        n = raw[0]
        if n > capacity:
            raise MapFormatError('text of %d characters in a field of %d' % (n, capacity))
        return {'length': n, 'raw': raw.hex()}


def text_of(field):
    raw = bytes.fromhex(field['raw'])
    return raw[1:1 + field['length']].decode('cp1251')


def element_header(r):
    h = {'name': r.var_text(63)}
    count = r.i16()
    h['description'] = [r.var_text(255) for _ in range(max(count, 0))]
    h['access'] = r.u8()
    h['code_field'] = r.whole_text(12)
    h['flags'] = r.u16()
    h['extent'] = list(r.unpack('4d'))
    h['max_scale'] = r.f64()
    h['min_scale'] = r.f64()
    return h


def font_desc(r):
    raw = r.take(148)
    name_len = raw[0]
    if name_len > 129:
        raise MapFormatError('font name of %d characters' % name_len)
    height, style = struct.unpack_from('<hB', raw, 130)
    color, back = struct.unpack_from('<ii', raw, 136)
    return {'name': raw[1:1 + name_len].decode('cp1251'), 'height': height, 'style': style,
            'color': color, 'back': back, 'transparent': raw[144], 'raw': raw.hex()}


def zero_text(r):
    n = r.i32()
    if n <= 0:
        return ''
    b = r.take(n + 1)
    return b[:-1].decode('cp1251')


def extension(r):
    code = r.u16()
    e = {'list_code': code, 'layer_color': r.u32(), 'ext_flags': r.i32()}
    e['db_view'] = list(r.unpack('4d')) + [r.i32()]
    e['view_prop'] = [r.i32()] + list(r.take(13))
    pen, brush, back = r.unpack('3I')
    e['easy_style'] = {'pen': pen, 'brush': brush, 'back': back, 'pen_width': r.f64(), 'brush_style': r.u8(),
                       'font': font_desc(r), 'transparent': r.u8(), 'spare': r.u8(), 'reserved': r.take(8).hex(),
                       'reserved2': r.i32()}
    count = r.i16()
    comps = []
    for _ in range(max(count, 0)):
        c = {'name': zero_text(r), 'type': r.u8()}
        t = c['type']
        if t == 0:
            c['value'] = r.i32()
        elif t in (1, 2):
            c['value'] = r.f64()
        elif t == 3:
            c['value'] = r.u8()
        elif t == 4:
            c['value'] = zero_text(r)
        elif t == 5:
            size = r.i32()
            c['value'] = r.take(size).hex()
        comps.append(c)
    e['components'] = comps
    return e


def link_text(r, capacity):
    n = r.i16()
    if n <= 0:
        return ''
    if n > capacity + 1:
        raise MapFormatError('link text of %d bytes' % n)
    b = r.take(n)
    return b[1:1 + b[0]].decode('cp1251')


def link_list(r):
    ll = {'list_code': r.u16(), 'current': r.whole_text(60), 'links': []}
    for _ in range(max(r.i16(), 0)):
        ll['links'].append({'name': link_text(r, 60), 'file': link_text(r, 127), 'type': r.u8(),
                            'cardinality': r.u8(), 'flags': r.u16()})
    return ll


def contour_or_line_record(r):
    mode = r.u16()
    rec = {'mode': mode}
    if mode in (2, 3):
        rec['file'] = text_of(r.whole_text(127))
    rec['style_code'] = r.i32()
    return rec


# Settings records after the layer header, by the layer's list code. The
# layer kinds add their readers here.
SETTINGS_RECORDS = {
    0xF005: contour_or_line_record,
    0xF006: contour_or_line_record,
}

GROUP_CODES = (0xF021, 0xF022)
TOP_LEVEL_CODES = set(range(0xF004, 0xF00D)) | {0xF011} | set(GROUP_CODES)
# Types a group makes by their class; any other type is a plain layer
# without settings record.
GROUP_CLASS_TYPES = set(range(0, 7)) | set(range(10, 14)) | {15, 16}


def item_header(r, new_format):
    h = {'type': r.u8(), 'spare': r.whole_text(12), 'flags': r.u8()}
    if h['type'] in (0, 2, 15):
        h['file'] = r.var_text(127)
    if new_format:
        h['extension'] = extension(r)
    return h


def group_stream(r, new_format):
    g = {'kind': 'group', 'list_code': r.u16()}
    if g['list_code'] not in GROUP_CODES:
        raise MapFormatError('group stream with list code %#x' % g['list_code'])
    g['header'] = element_header(r)
    g['item_header'] = item_header(r, new_format)
    g['independent'] = r.u8()
    g['file_link_type'] = r.u8()
    g['children'] = []
    for _ in range(max(r.i16(), 0)):
        t = r.u8()
        if (t & 0x7F) in (0, 1, 15):
            child = group_stream(r, new_format)
        else:
            child = layer_stream(r, new_format, plain=(t & 0x7F) not in GROUP_CLASS_TYPES)
        child['type_byte'] = t
        g['children'].append(child)
    return g


def layer_stream(r, new_format, plain=False):
    l = {'kind': 'layer', 'list_code': r.u16()}
    l['header'] = element_header(r)
    l['links'] = link_list(r)
    if plain or l['list_code'] == 0xF003:
        l['settings'] = None
    else:
        reader = SETTINGS_RECORDS.get(l['list_code'])
        if reader is None:
            raise MapFormatError('no reader for the settings record of list code %#x' % l['list_code'])
        l['settings'] = reader(r)
    l['children'] = [layer_stream(r, new_format) for _ in range(max(r.i16(), 0))]
    l['item_header'] = item_header(r, new_format)
    return l


# ---------------------------------------------------------------------------
# Layer kinds' settings records: raster, signs, texts, callout notes,
# geodetic points, map notes, grid, picture and thematic data layers (their
# rules and condition chains). Added to SETTINGS_RECORDS below; the thematic
# data layer, whose list items are rules and not layer streams, gets its own
# stream reader in front of layer_stream.
# ---------------------------------------------------------------------------

def raster_record(r):
    image, back, rop, stretch = r.unpack('IIIi')
    return {'image_color': image, 'back_color': back, 'rop': rop, 'stretch_mode': stretch}


def sign_record(r):
    rec = {'reserved': r.u16()}
    rec['file_field'] = r.whole_text(127)
    rec['file'] = text_of(rec['file_field'])
    rec['layer_sign'] = r.i32()
    return rec


def note_record(r):
    rec = contour_or_line_record(r)
    rec['note_type'] = r.u8()
    rec['leader_base'] = r.u8()
    raw = r.take(12)
    color, pen_style, pad1, width, pen_mode = struct.unpack_from('<IBBHB', raw)
    rec['leader_line'] = {'color': color, 'pen_style': pen_style, 'width': width, 'pen_mode': pen_mode,
                          'raw': raw.hex()}
    template = r.whole_text(255)
    rec['template'] = text_of(template)
    rec['text_from_db'] = r.u8()
    source = r.whole_text(255)
    rec['source_layer'] = text_of(source)
    rec['horz_align'], rec['vert_align'] = r.unpack('ii')
    rec['stem_height'], rec['stem_width'], rec['arrow_size'], rec['text_angle'] = r.unpack('4d')
    rec['show_background'] = r.u8()
    rec['background_color'] = r.u32()
    rec['text_height'] = r.f64()
    return rec


def geopoint_record(r):
    rec = {'file': text_of(r.whole_text(127)), 'style_code': r.i32(), 'name_font': font_desc(r),
           'height_font': font_desc(r), 'label_flags': r.i32(), 'marker_shape': r.u8(), 'fill': r.u8(),
           'marker_color': r.u32(), 'marker_size': r.f64(), 'reserved1': r.i32(), 'coord_font': font_desc(r)}
    rec['reserved2'] = r.take(8).hex()
    rec['reserved3'] = r.take(8).hex()
    rec['line_width'] = r.f64()
    return rec


def memo_record(r):
    return {'file': text_of(r.whole_text(127))}


def grid_record(r):
    rec = {'system': text_of(r.whole_text(200))}
    rec['start_x'], rec['start_y'], rec['step_x'], rec['step_y'] = r.unpack('4d')
    rec['count_x'], rec['count_y'], rec['reserved1'] = r.unpack('iii')
    rec['reserved2'] = r.whole_text(20)
    rec['reserved3'] = list(r.take(2))
    rec['font'] = font_desc(r)
    rec['reserved4'] = list(r.take(3))
    rec['reserved5'] = r.u16()
    rec['reserved6'] = r.i32()
    rec['grid_type'] = r.u8()
    rec['reserved7'] = list(r.take(2))
    return rec


def image_record(r):
    rec = {'file': text_of(r.whole_text(127)), 'link_points': []}
    for _ in range(4):
        map_x, map_y, px, py, reserved = r.unpack('ddiii')
        rec['link_points'].append({'map_x': map_x, 'map_y': map_y, 'pixel_x': px, 'pixel_y': py,
                                   'reserved': reserved})
    rec['link_mode'] = r.u8()
    return rec


def cut_text(r, capacity):
    """Length byte and characters, of which at most `capacity` count."""
    n = r.u8()
    return r.take(n)[:capacity].decode('cp1251')


def condition_chain(r):
    chain = []
    while True:
        c = {'table': cut_text(r, 60), 'field': cut_text(r, 60), 'operator': r.u8(), 'combinator': r.u8(),
             'flags': r.i32()}
        n = r.i32()
        if n < 0:
            raise MapFormatError('condition text of length %d' % n)
        raw = r.take(n)
        c['compare'] = raw.split(b'\x00')[0].decode('cp1251')
        chain.append(c)
        if not c['flags'] & 1:
            return chain


def gradient(r):
    g = {'table': cut_text(r, 60), 'field': cut_text(r, 60)}
    g['min'], g['max'] = r.unpack('2d')
    names = ('start_color', 'end_color', 'reserved1', 'reserved2', 'below_color', 'above_color', 'empty_color',
             'error_color')
    g.update(zip(names, r.unpack('8i')))
    g['scale'] = r.u8()
    return g


def dboform_record(r):
    return {'style_code': r.i32(), 'mode': r.u8(), 'gradient': gradient(r)}


def dboform_rule(r):
    rule = {'style': r.i32(), 'color': r.i32(), 'reserved': r.i32(), 'condition': condition_chain(r)}
    count = r.i16()
    rule['strings'] = [r.var_text(255) for _ in range(max(count, 0))]
    return rule


SETTINGS_RECORDS.update({
    0xF004: raster_record,
    0xF007: contour_or_line_record,
    0xF008: grid_record,
    0xF009: geopoint_record,
    0xF00A: memo_record,
    0xF00B: sign_record,
    0xF00C: note_record,
    0xF010: dboform_record,
    0xF011: image_record,
})

_layer_stream_of_map_elements = layer_stream


def layer_stream(r, new_format, plain=False):
    """A thematic data layer (0xF010) stores rules where other layers store
    child layers; every other layer stream goes to the reader above."""
    if plain or r.peek_u16() != 0xF010:
        return _layer_stream_of_map_elements(r, new_format, plain)
    l = {'kind': 'layer', 'list_code': r.u16()}
    l['header'] = element_header(r)
    l['links'] = link_list(r)
    l['settings'] = dboform_record(r)
    l['rules'] = [dboform_rule(r) for _ in range(max(r.i16(), 0))]
    l['children'] = []
    l['item_header'] = item_header(r, new_format)
    return l

# --- end of the layer kinds' section ----------------------------------------


def view(r):
    x, y, scale, valid = r.unpack('3di')
    return {'x': x, 'y': y, 'scale': scale, 'valid': valid}


def read_map(data):
    r = Reader(data)
    m = {'list_code': r.u16()}
    if m['list_code'] not in (0xF0FE, 0xF0FF):
        raise MapFormatError('not a map: list code %#x' % m['list_code'])
    new_format = m['list_code'] == 0xF0FE
    m['header'] = element_header(r)
    m['saved_view'] = list(r.unpack('3d'))
    users_code, users_count = r.u16(), r.i16()
    m['users'] = []
    for _ in range(max(users_count, 0)):
        rec = r.take(14)
        m['users'].append({'login': rec[1:1 + min(rec[0], 9)].decode('cp1251'),
                           'rights': struct.unpack_from('<h', rec, 10)[0], 'raw': rec.hex()})
    m['style_file'] = r.whole_text(200)
    m['items'] = []
    for _ in range(max(r.i16(), 0)):
        code = r.peek_u16()
        if code not in TOP_LEVEL_CODES:
            raise MapFormatError('unknown top-level list code %#x' % code)
        m['items'].append(group_stream(r, new_format) if code in GROUP_CODES else layer_stream(r, new_format))
    views_code, views_count = r.u16(), r.i16()
    m['views'] = [view(r) for _ in range(max(views_count, 0))]
    a = {'list_code': r.u16(), 'street_base': r.whole_text(250)}
    a['layers'] = [r.whole_text(60) for _ in range(max(r.i16(), 0))]
    m['address'] = a
    m['current_view'] = view(r)
    if r.pos != len(data):
        raise MapFormatError('%d bytes after the current view' % (len(data) - r.pos))
    return m


def verify_password(field, password):
    raw = bytes.fromhex(field['raw'])
    if field['length'] != 12:
        return False
    salt, stored = raw[1:5], raw[5:13]
    return hashlib.pbkdf2_hmac('sha256', password.encode('cp1251'), salt, 20000)[:8] == stored


def main(argv):
    if len(argv) == 4 and argv[1] == '--verify-password':
        with open(argv[2], 'rb') as f:
            m = read_map(f.read())
        print('ok' if verify_password(m['header']['code_field'], argv[3]) else 'wrong')
        return 0
    with open(argv[1], 'rb') as f:
        json.dump(read_map(f.read()), sys.stdout, ensure_ascii=False, indent=1, sort_keys=True)
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main(sys.argv))
    except MapFormatError as e:
        print('map_reader: ' + str(e), file=sys.stderr)
        sys.exit(2)
