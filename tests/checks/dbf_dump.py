"""Prints a dBASE table as read by dbfread, in the text forms of our
table interface, so a test can compare it line by line with what our
engines read:

    field <name> <type> <length> <decimals>
    records <count>
    <n>: <value>|<value>|...

Character texts are decoded as CP866 and end at their first NUL byte (the
own table format leaves old bytes after it); numbers are printed with the
field's decimal count, dates as dd.mm.yyyy, logicals as True/False, empty
values as nothing, binary (B) and OLE (G) values in hex. Any error exits
with status 1."""

import sys

from dbfread import DBF
from dbfread.field_parser import FieldParser


class TextsUpToNul(FieldParser):
    def parseC(self, field, data):
        return data.split(b'\0', 1)[0].rstrip(b' ').decode('cp866')


def text(field, value):
    if value is None:
        return ''
    if field.type in 'NF':
        return format(value, '.%df' % field.decimal_count)
    if field.type == 'D':
        return value.strftime('%d.%m.%Y')
    if field.type == 'L':
        return 'True' if value else 'False'
    if field.type in 'BG':
        return bytes(value).hex()
    return str(value)


def main(name):
    table = DBF(name, encoding='cp866', parserclass=TextsUpToNul,
                char_decode_errors='strict', load=True)
    for f in table.fields:
        print('field %s %s %d %d' % (f.name, f.type, f.length, f.decimal_count))
    print('records %d' % len(table.records))
    for n, record in enumerate(table.records, 1):
        values = [text(f, record[f.name]) for f in table.fields]
        print('%d: %s' % (n, '|'.join(values)))


if __name__ == '__main__':
    main(sys.argv[1])
