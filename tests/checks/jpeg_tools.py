#!/usr/bin/python3
"""JPEG helpers of the picture tests. A missing tool is a failure (exit 3),
never a skip.

  jpeg_tools.py make OUT.jpg ARG...   ImageMagick's convert ARG... OUT.jpg
  jpeg_tools.py djpeg IN.jpg OUT.rgb  libjpeg's djpeg, pixels as 8-bit RGB
  jpeg_tools.py magick IN OUT.rgb     ImageMagick's decoding as 8-bit RGB
"""
import shutil
import subprocess
import sys


def run(tool, args):
    path = shutil.which(tool)
    if path is None:
        print("tool not installed: " + tool)
        sys.exit(3)
    result = subprocess.run([path] + args, capture_output=True)
    if result.returncode != 0:
        sys.stdout.write(result.stderr.decode(errors="replace"))
        print("%s failed: exit %d" % (tool, result.returncode))
        sys.exit(1)
    return result.stdout


def pnm_to_rgb(data):
    # Header: magic, width, height, maxval, each after blanks; one blank
    # before the pixels.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pixels = data[pos + 1:]
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if maxval != 255:
        raise SystemExit("unexpected maxval %d" % maxval)
    if magic == b"P6":
        return pixels[:width * height * 3]
    if magic == b"P5":
        return bytes(b for g in pixels[:width * height] for b in (g, g, g))
    raise SystemExit("unexpected PNM " + magic.decode())


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    command, args = sys.argv[1], sys.argv[2:]
    if command == "make":
        run("convert", args[1:] + [args[0]])
    elif command == "djpeg" and len(args) == 2:
        with open(args[1], "wb") as out:
            out.write(pnm_to_rgb(run("djpeg", ["-pnm", args[0]])))
    elif command == "magick" and len(args) == 2:
        run("convert", [args[0], "-alpha", "off", "-depth", "8", "rgb:" + args[1]])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
