#!/usr/bin/python3
"""Builds the golden map fixtures of the map model tests from the byte
tables of the map file, field by field. Run it again only when a fixture has
to change; the tests compare our writer's output with these files."""

import struct


def cp(text):
    return text.encode('cp1251')


def var_text(text, capacity):
    b = cp(text)
    assert len(b) <= capacity
    return bytes([len(b)]) + b


def whole_text(text, capacity, tail=b''):
    """Length byte, the text, then `tail` and zeros up to the capacity: the
    bytes after the text are what another writer left there."""
    b = cp(text)
    body = b + tail
    assert len(body) <= capacity
    return bytes([len(b)]) + body + bytes(capacity - len(body))


def description(lines):
    return struct.pack('<h', len(lines)) + b''.join(var_text(l, 255) for l in lines)


def element_header(name, lines=(), access=0, code=None, flags=0,
                   extent=(-1.7e307, 1.7e307, -1.7e307, 1.7e307), max_scale=-1.0, min_scale=-1.0):
    code = code if code is not None else whole_text('0', 12)
    assert len(code) == 13
    return (var_text(name, 63) + description(list(lines)) + bytes([access]) + code +
            struct.pack('<H', flags) + struct.pack('<4d', *extent) + struct.pack('<2d', max_scale, min_scale))


def font_desc(name='Arial', height=10, style=0, color=0, back=0xFFFFFF, trans=1, name_tail=b''):
    b = cp(name)
    name_field = bytes([len(b)]) + b + name_tail
    name_field += bytes(130 - len(name_field))
    return (name_field + struct.pack('<hB', height, style) + b'\x00\x00\x00' +
            struct.pack('<ii', color, back) + bytes([trans]) + b'\x00\x00\x00')


def easy_style(font=None):
    font = font or font_desc()
    rec = (struct.pack('<III', 0xFF0000, 0x008000, 0xFFFFFF) + struct.pack('<d', 0.1) + bytes([0]) +
           font + bytes([0, 20]) + bytes(8) + struct.pack('<i', 0))
    assert len(rec) == 183
    return rec


def component(name, ctype, value):
    n = cp(name)
    out = struct.pack('<i', len(n)) + (n + b'\x00' if n else b'') + bytes([ctype])
    if ctype == 0:
        out += struct.pack('<i', value)
    elif ctype in (1, 2):
        out += struct.pack('<d', value)
    elif ctype == 3:
        out += bytes([value])
    elif ctype == 4:
        t = cp(value)
        out += struct.pack('<i', len(t)) + (t + b'\x00' if t else b'')
    elif ctype == 5:
        out += struct.pack('<i', len(value)) + value
    return out


def extension(components, color=0xFF0000, flags=0, font=None):
    head = (struct.pack('<Ii', color, flags) + struct.pack('<4di', 500.0, 2000.0, -1.0, 10000.0, 0) +
            struct.pack('<i', 0) + bytes([0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2]) + easy_style(font))
    assert len(head) == 4 + 4 + 36 + 17 + 183
    return struct.pack('<H', 0xF101) + head + struct.pack('<h', len(components)) + b''.join(components)


def item_header(item_type, flags, spare=None, file_name=None, ext=None):
    spare = spare if spare is not None else whole_text('', 12)
    out = bytes([item_type]) + spare + bytes([flags])
    if item_type in (0, 2, 15):
        out += var_text(file_name or '', 127)
    if ext is not None:
        out += ext
    return out


def link(name, file_name, link_type=0, cardinality=0, flags=0):
    n = var_text(name, 60)
    f = var_text(file_name, 127)
    return struct.pack('<h', len(n)) + n + struct.pack('<h', len(f)) + f + bytes([link_type, cardinality]) + struct.pack('<H', flags)


def link_list(current, links):
    return struct.pack('<H', 0xF030) + whole_text(current, 60) + struct.pack('<h', len(links)) + b''.join(links)


def contour_record(mode, file_name, style):
    out = struct.pack('<H', mode)
    if mode in (2, 3):
        out += whole_text(file_name, 127)
    return out + struct.pack('<i', style)


def view(x, y, scale, valid):
    return struct.pack('<3di', x, y, scale, valid)


def user(login, rights, tail=b'', reserved=b'\x00\x00'):
    b = cp(login)
    field = bytes([len(b)]) + b + tail
    field += bytes(10 - len(field))
    return field + struct.pack('<h', rights) + reserved


def views(records):
    return struct.pack('<Hh', 0, len(records)) + b''.join(records)


def address(street, layers):
    return (struct.pack('<H', 0xF101) + whole_text(street, 250) + struct.pack('<h', len(layers)) +
            b''.join(whole_text(l, 60) for l in layers))


def new_format_map():
    new = True
    contour = (struct.pack('<H', 0xF005) +
               element_header('Участки', ['границы'], access=1, code=whole_text('1', 12), flags=0x0210,
                              extent=(6000.5, 5000.25, 3000.0, 2000.0), max_scale=5000.0) +
               link_list('Владельцы', [link('Владельцы', 'data\\owners.qz&', 0, 1, 1)]) +
               contour_record(2, 'D:\\maps\\plots.&qz', 199999) +
               struct.pack('<h', 0) +
               item_header(3, 0x0F, spare=whole_text('x', 12, b'\x11\x22'),
                           ext=extension([component('CodItem', 0, 6), component('Blob', 5, b'\x01\x02\x03'),
                                          component('', 3, 1)], color=0x0000FF, flags=1,
                                         font=font_desc('Times', 12, 1, 0x123456, 0xFFFFFF, 0, name_tail=b'JUNK'))))
    thematic = (struct.pack('<H', 0xF010) + element_header('Тема') + link_list('', []) + struct.pack('<h', 0) +
                item_header(14, 3, ext=extension([component('CodItem', 0, 7)])))
    group = (struct.pack('<H', 0xF021) +
             element_header('Группа', [], code=whole_text('0', 12, b'\x7f'), flags=0x1000) +
             item_header(1, 3, spare=whole_text('ab', 12, b'\xfe'),
                         ext=extension([component('CodItem', 0, 5), component('Note', 4, 'привет'),
                                        component('When', 2, 45000.5), component('Ratio', 1, 0.25)])) +
             bytes([1, 2]) + struct.pack('<h', 2) + bytes([3]) + contour + bytes([14]) + thematic)
    group_file = (struct.pack('<H', 0xF022) + element_header('Из файла') +
                  item_header(15, 1, file_name='sub\\part.grp', ext=extension([component('CodItem', 0, 8)])) +
                  bytes([0, 3]) + struct.pack('<h', 0))
    head = (struct.pack('<H', 0xF0FE) +
            element_header('Город', ['первая строка', 'line 2'], access=2, code=whole_text('abc', 12, b'\x01\x02'),
                           flags=0x0001, extent=(7000.0, 4000.0, 3500.0, 1500.0), max_scale=-1.0, min_scale=100.0) +
            struct.pack('<3d', 5500.0, 2500.0, 2000.0) +
            struct.pack('<Hh', 0, 2) + user('admin', -1, b'zz', b'\xaa\xbb') + user('иванов', 5) +
            whole_text('styles.stm', 200, b'\x05\x06') +
            struct.pack('<h', 2) + group + group_file)
    recs = [view(1000.0 + i, 2000.0 + i, 500.0 * (i + 1), i % 2) for i in range(10)]
    return (head + views(recs) + address('streets.db', ['Дома', 'Корпуса']) + view(5500.0, 2500.0, 2000.0, 1))


def old_format_map():
    contour = (struct.pack('<H', 0xF005) + element_header('Контуры') + link_list('', []) +
               contour_record(0, '', 199999) + struct.pack('<h', 0) + item_header(3, 3))
    group = (struct.pack('<H', 0xF021) + element_header('Старая группа') + item_header(1, 3) + bytes([1, 0]) +
             struct.pack('<h', 1) + bytes([3]) + contour)
    head = (struct.pack('<H', 0xF0FF) + element_header('Старая карта') + struct.pack('<3d', 0.0, 0.0, 1.0) +
            struct.pack('<Hh', 0, 0) + whole_text('', 200) + struct.pack('<h', 1) + group)
    return head + views([view(0, 0, 1.0, 0)] * 10) + address('', []) + view(0, 0, 1.0, 0)


if __name__ == '__main__':
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'new_format.map'), 'wb') as f:
        f.write(new_format_map())
    with open(os.path.join(here, 'old_format.map'), 'wb') as f:
        f.write(old_format_map())
