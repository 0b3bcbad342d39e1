#!/usr/bin/python3
"""Reads a settings file (CP1251, CR LF) with Python's configparser and prints
one line per value: section, key and value separated by tabs, in file order.

Key case is kept (optionxform=str); duplicate sections or keys fail the
parse (strict), so a file that names one key twice does not pass."""
import configparser
import sys


def main():
    parser = configparser.ConfigParser(interpolation=None, strict=True,
                                       delimiters=("=",), comment_prefixes=(";",),
                                       empty_lines_in_values=False)
    parser.optionxform = str
    with open(sys.argv[1], encoding="cp1251", newline="") as f:
        text = f.read()
    if "\n" in text.replace("\r\n", ""):
        print("line end other than CR LF", file=sys.stderr)
        sys.exit(2)
    parser.read_string(text)
    out = sys.stdout.buffer
    for section in parser.sections():
        for key, value in parser.items(section, raw=True):
            out.write(f"{section}\t{key}\t{value}\n".encode("utf-8"))


main()
