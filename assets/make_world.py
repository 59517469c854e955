#!/usr/bin/env python3
"""Writes the world view's packaged assets: the tile map, the sprite sheets of
the grid's overlays and base tiles, the move-guide arrows, the two background
layouts and the three range rings.

The pictures are small flat placeholders; what the client relies on is their
names, the frame names of the sheets, the map's sizes and its "Ground" layer,
and the layouts' structure (the background's child tagged 0 is where the tile
map goes, its content size is the world's size; a ring is drawn for a range
of 1). Run from anywhere after editing: files land under assets/.
"""
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

MAP_TILES = 44          # tiles across and down
TILE_W, TILE_H = 64, 32
WORLD_SIZE = (3072, 1664)
MAP_ORIGIN = (128, 128)  # the tile map's place in the background
FRAME_W, FRAME_H = 32, 16


def path(name):
    full = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


def png(name, width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path(name), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
                chunk(b"IEND", b""))


def sheet(plist, texture, names, colour):
    """A format-2 frame list of equal frames in rows of four, with its texture."""
    columns = 4
    rows = (len(names) + columns - 1) // columns
    png(texture, columns * FRAME_W, rows * FRAME_H, colour)
    frames = []
    for i, name in enumerate(names):
        x, y = (i % columns) * FRAME_W, (i // columns) * FRAME_H
        frames.append(
            f"        <key>{name}</key>\n        <dict>\n"
            f"            <key>frame</key><string>{{{{{x},{y}}},{{{FRAME_W},{FRAME_H}}}}}</string>\n"
            f"            <key>offset</key><string>{{0,0}}</string>\n"
            f"            <key>rotated</key><false/>\n"
            f"            <key>sourceSize</key><string>{{{FRAME_W},{FRAME_H}}}</string>\n"
            f"        </dict>\n")
    with open(path(plist), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
                "    <key>frames</key>\n    <dict>\n" + "".join(frames) + "    </dict>\n"
                "    <key>metadata</key>\n    <dict>\n        <key>format</key><integer>2</integer>\n"
                f"        <key>textureFileName</key><string>{os.path.basename(texture)}</string>\n"
                "    </dict>\n</dict>\n</plist>\n")


def layout(name, root):
    with open(path(name), "w") as f:
        json.dump({"qvl": 1, "root": root}, f, indent=2)
        f.write("\n")


def tile_map():
    row = ",".join(["1"] * MAP_TILES)
    data = ",\n".join([row] * MAP_TILES)
    with open(path("scene/tilemap.tmx"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<map version="1.0" orientation="isometric" width="{MAP_TILES}" height="{MAP_TILES}" '
                f'tilewidth="{TILE_W}" tileheight="{TILE_H}">\n'
                f' <tileset firstgid="1" name="ground" tilewidth="{TILE_W}" tileheight="{TILE_H}">\n'
                f'  <image source="ground.png" width="{TILE_W}" height="{TILE_H}"/>\n'
                ' </tileset>\n'
                f' <layer name="Ground" width="{MAP_TILES}" height="{MAP_TILES}">\n'
                f'  <data encoding="csv">\n{data}\n</data>\n'
                ' </layer>\n</map>\n')
    png("scene/ground.png", TILE_W, TILE_H, [96, 150, 70, 255])


def main():
    tile_map()
    territory = [f"Tile_Area({kind}{piece}).png" for kind in "WR" for piece in range(7)]
    sheet("Image/tile_area.plist", "Image/tile_area.png",
          territory + ["Ground_1x1_Safe.png", "Ground_1x1_NoSafe.png"], [255, 255, 255, 160])
    sheet("scene/arrow.plist", "scene/arrow.png", [f"arrow_0{i}.png" for i in range(1, 5)], [250, 220, 60, 255])
    sheet("scene/building/common/basetile.plist", "scene/building/common/basetile.png",
          [f"Building/basetile_{i}.png" for i in range(1, 6)], [120, 100, 70, 255])

    png("scene/bg/bg.png", 4, 4, [70, 120, 60, 255])
    png("scene/bg/bg_01.png", 4, 4, [150, 130, 90, 255])
    for name, picture in (("scene/bg/bg.ccbi", "scene/bg/bg.png"), ("scene/bg/bg_01.ccbi", "scene/bg/bg_01.png")):
        layout(name, {"class": "Layer", "size": list(WORLD_SIZE), "children": [
            {"class": "Sprite", "file": picture, "anchor": [0, 0], "scale": [WORLD_SIZE[0] / 4, WORLD_SIZE[1] / 4]},
            {"class": "Node", "tag": 0, "position": list(MAP_ORIGIN)}]})

    # Rings for a range of 1: one tile's diamond across.
    png("scene/effect/area_ring.png", TILE_W, TILE_H, [255, 255, 255, 90])
    png("scene/effect/area_ring_min.png", TILE_W, TILE_H, [255, 80, 80, 90])
    for name, picture in (("scene/effect/area_guide_00.ccbi", "scene/effect/area_ring.png"),
                          ("scene/effect/area_guide_02.ccbi", "scene/effect/area_ring.png"),
                          ("scene/effect/area_guide_01.ccbi", "scene/effect/area_ring_min.png")):
        layout(name, {"class": "Layer", "size": [0, 0], "children": [
            {"class": "Sprite", "file": picture, "scale": 2}]})


if __name__ == "__main__":
    main()
