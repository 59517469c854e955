#!/usr/bin/env python3
"""Writes the binary test fixtures of the engine's image and tile-map tests.

The PNG files are encoded here with zlib; the JPEG goes through cjpeg
(Debian's libjpeg-turbo-progs). Run from anywhere; files land beside this
script. The expected pixels are restated in the tests.
"""
import base64
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, width, height, colour_type, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(data)


def rgba_pixel(x, y):
    return [x * 60, y * 100, 200, 255 - x * 50]


def jpeg_pixel(x, y):
    # Flat over whole 16 x 16 blocks, which JPEG keeps nearly exact.
    return [200, 30, 30] if x < 16 else [20, 40, 220]


def main():
    png("rgba_4x3.png", 4, 3, 6, [sum((rgba_pixel(x, y) for x in range(4)), []) for y in range(3)])
    png("grey_3x2.png", 3, 2, 0, [[0, 128, 255], [10, 20, 30]])
    png("sheet_64x32.png", 64, 32, 2, [[90, 90, 90] * 64 for _ in range(32)])  # the texture of sheet.plist
    png("wide_8193x1.png", 8193, 1, 0, [[7] * 8193])  # one pixel wider than pictures may be

    ppm = b"P6\n32 16\n255\n" + bytes(sum((jpeg_pixel(x, y) for y in range(16) for x in range(32)), []))
    jpeg = subprocess.run(["cjpeg", "-quality", "95"], input=ppm, stdout=subprocess.PIPE, check=True).stdout
    with open(os.path.join(HERE, "blocks_32x16.jpg"), "wb") as f:
        f.write(jpeg)
    wide = subprocess.run(["cjpeg"], input=b"P6\n8193 1\n255\n" + bytes(3 * 8193), stdout=subprocess.PIPE,
                          check=True).stdout
    with open(os.path.join(HERE, "wide_8193x1.jpg"), "wb") as f:
        f.write(wide)

    # The same 4 x 4 isometric map twice: "Ground" in CSV and in zlib base64.
    gids = [1, 2, 0, 3,
            2, 2, 1, 0,
            0, 0, 4, 1,
            3, 1, 1, 0x80000002]  # the last one flipped horizontally
    packed = base64.b64encode(zlib.compress(struct.pack("<16I", *gids))).decode()
    csv = "\n" + ",\n".join(",".join(str(g) for g in gids[r * 4:r * 4 + 4]) for r in range(4)) + "\n"
    for name, data in (("iso_csv.tmx", '<data encoding="csv">' + csv + "</data>"),
                       ("iso_zlib.tmx", '<data encoding="base64" compression="zlib">\n   ' + packed + "\n  </data>")):
        with open(os.path.join(HERE, name), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                    '<map version="1.0" orientation="isometric" width="4" height="4" tilewidth="64" tileheight="32">\n'
                    ' <tileset firstgid="1" name="ground" tilewidth="64" tileheight="32">\n'
                    '  <image source="ground.png" width="128" height="64"/>\n'
                    ' </tileset>\n'
                    ' <tileset firstgid="9" name="deco" tilewidth="64" tileheight="64">\n'
                    '  <image source="deco.png" width="64" height="64"/>\n'
                    ' </tileset>\n'
                    ' <layer name="Ground" width="4" height="4">\n  ' + data + '\n </layer>\n'
                    ' <layer name="Marks" width="4" height="4" visible="0">\n'
                    '  <data encoding="csv">0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9</data>\n'
                    ' </layer>\n'
                    '</map>\n')


if __name__ == "__main__":
    main()
