"""Selects the records of a dBASE table by query conditions, read with
dbfread, independently of our query code, and prints the record numbers
kept, one a line.

    query_filter.py <table.dbf> [--ignore-empty] <condition>...

A condition is "FIELD|operator|value|flags": operator 0 not equal, 1 less,
2 equal, 3 greater, 4 less or equal, 5 greater or equal; flags letters f
(the condition filters), w (whole string), c (case distinguished).

Texts are decoded as CP866 (the engine's code page) and compared as CP1251
bytes after trimming blanks, upper-cased unless case is distinguished; a
substring test finds no empty value. Numbers and dates compare as values;
an empty number or date satisfies no comparison. A row whose condition
fields are all blank is dropped under --ignore-empty. Any error exits with
status 1."""

import datetime
import operator
import sys

from dbfread import DBF
from dbfread.field_parser import FieldParser


class TextsUpToNul(FieldParser):
    def parseC(self, field, data):
        return data.split(b'\0', 1)[0].rstrip(b' ').decode('cp866')


ORDER = {1: operator.lt, 3: operator.gt, 4: operator.le, 5: operator.ge}


def compare(op, t, v, whole):
    if op == 0:
        return v != t if whole else not (v and v in t)
    if op == 2:
        return v == t if whole else bool(v) and v in t
    if op in ORDER:
        return ORDER[op](t, v)
    return None


def test(cond, ftype, value):
    name, op, typed, flags = cond
    if 'f' not in flags:
        return True
    if ftype == 'C':
        t = (value or '').strip()
        v = typed.strip()
        if 'c' not in flags:
            t, v = t.upper(), v.upper()
        result = compare(op, t.encode('cp1251'), v.encode('cp1251'), 'w' in flags)
        return True if result is None else result
    if ftype in 'NFD':
        if value is None or (isinstance(value, str) and not value.strip()):
            return False
        if ftype == 'D':
            v = datetime.datetime.strptime(typed.strip(), '%d.%m.%Y').date()
        else:
            v = float(typed.strip())
            value = float(value)
        if op in (0, 2):
            return (value != v) if op == 0 else (value == v)
        return bool(ORDER[op](value, v)) if op in ORDER else False
    return True


def blank(value):
    return value is None or not str(value).strip()


def main(args):
    path = args[0]
    ignore_empty = '--ignore-empty' in args
    conds = []
    for spec in args[1:]:
        if spec == '--ignore-empty':
            continue
        name, op, typed, flags = spec.split('|')
        conds.append((name, int(op), typed, flags))
    table = DBF(path, encoding='cp866', parserclass=TextsUpToNul, load=False)
    types = {f.name: f.type for f in table.fields}
    for recno, record in enumerate(table, start=1):
        if not all(test(c, types[c[0]], record[c[0]]) for c in conds):
            continue
        if ignore_empty and all(blank(record[c[0]]) for c in conds):
            continue
        print(recno)


if __name__ == '__main__':
    try:
        main(sys.argv[1:])
    except Exception as error:  # noqa: BLE001 - any failure fails the check
        print(error, file=sys.stderr)
        sys.exit(1)
