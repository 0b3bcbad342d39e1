#!/usr/bin/python3
"""Runs one of the public TIFF tools for the picture tests and fails loudly
when the tool is missing, fails, or reports an error on stderr.

usage: tiff_tools.py TOOL ARG...   (TOOL is tiffcp, tiffinfo or convert)
"""
import shutil
import subprocess
import sys

ALLOWED = {"tiffcp", "tiffinfo", "convert"}


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in ALLOWED:
        print("unknown tool", file=sys.stderr)
        return 2
    tool = shutil.which(sys.argv[1])
    if tool is None:
        print("tool not installed: " + sys.argv[1])
        return 3
    result = subprocess.run([tool] + sys.argv[2:], capture_output=True, text=True)
    sys.stdout.write(result.stdout)
    sys.stdout.write(result.stderr)
    if result.returncode != 0 or "error" in result.stderr.lower():
        print("tool failed: exit %d" % result.returncode)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
