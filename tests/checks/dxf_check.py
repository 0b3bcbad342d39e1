#!/usr/bin/python3
"""Reads a DXF file with ezdxf (an independent DXF library) and prints what it
found as JSON, so that a test can compare the program's DXF output with an
outside reader's view of it.

    dxf_check.py FILE  -> JSON on standard output:
        {"audit_errors": [...], "entities": [{"type", "layer", "closed",
         "vertices": [[x, y, z], ...]}, ...]}

The program writes its DXF text in the Windows-1251 code page. A missing
ezdxf module is an error (exit status 2), never a silent pass."""

import json
import sys

try:
    import ezdxf
except ImportError as error:
    print('ezdxf is not installed: %s' % error, file=sys.stderr)
    sys.exit(2)


def entity_of(e):
    item = {'type': e.dxftype(), 'layer': e.dxf.layer}
    if e.dxftype() == 'POLYLINE':
        item['closed'] = bool(e.is_closed)
        item['vertices'] = [list(v.dxf.location) for v in e.vertices]
    elif e.dxftype() == 'TEXT':
        item['text'] = e.dxf.text
        item['insert'] = list(e.dxf.insert)
        item['rotation'] = e.dxf.rotation
        item['height'] = e.dxf.height
    return item


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 1
    doc = ezdxf.readfile(sys.argv[1], encoding='cp1251')
    auditor = doc.audit()
    result = {
        'audit_errors': [str(error.message) for error in auditor.errors],
        'entities': [entity_of(e) for e in doc.modelspace()],
    }
    print(json.dumps(result, ensure_ascii=False))
    return 0


if __name__ == '__main__':
    sys.exit(main())
