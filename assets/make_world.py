#!/usr/bin/env python3
"""Writes the world view's packaged assets: the tile map, the sprite sheets of
the grid's overlays and base tiles, the move-guide arrows, the two background
layouts and the three range rings.

The pictures are small flat placeholders; what the client relies on is their
names, the frame names of the sheets, the map's sizes and its "Ground" layer,
and the layouts' structure (the background's child tagged 0 is where the tile
map goes, its content size is the world's size; a ring is drawn for a range
of 1). The building and unit views, their effects and the widgets over them
are layouts too: what counts is their member names, tags, custom properties
and sequence names. Run from anywhere after editing: files land under assets/.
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

    views()


def sprite(member, **keys):
    node = {"class": "Sprite", "member": member}
    node.update(keys)
    return node


def node(member, **keys):
    node = {"class": "Node", "member": member}
    node.update(keys)
    return node


def building(name, extra_members=(), sequences=()):
    """A building view with every member: art nodes tagged 100 (one of them
    hidden while destroyed, tags 3001 and 3002), the footprint's images and
    the launch points."""
    children = [
        sprite("shadow", frame="Building/basetile_1.png", z=-2),
        {"class": "Sprite", "frame": "Building/basetile_2.png", "tag": 100, "id": "art", "children": [
            {"class": "Sprite", "tag": 3001}, {"class": "Sprite", "tag": 3002}]},
        sprite("building", frame="Building/basetile_3.png"),
        sprite("destroy", frame="Building/basetile_4.png"),
    ] + [sprite(f"resource{i}", frame="Building/basetile_5.png") for i in range(5)] + [
        node("emblem", position=[32, 48]),
        node("fire", position=[30, 40]),
        node("projectile", position=[32, 36]),
        node("proj_pg", children=[{"class": "Node", "position": [32 + 4 * i, 36]} for i in range(3)]),
        node("working"),
        node("worker"),
        node("village_fx"),
        node("burn"),
        {"class": "Node", "tag": 2, "position": [32, 16]},
    ] + [sprite(f"[turret]{i:02}", frame="Building/basetile_2.png") for i in range(2)] + list(extra_members)
    doc = {"class": "QvBuildingRender", "custom": [{"name": "dir_gap", "type": "float", "value": 22.5}],
           "children": children}
    layout(name, doc)
    if sequences:
        with open(path(name)) as f:
            document = json.load(f)
        document["sequences"] = list(sequences)
        with open(path(name), "w") as f:
            json.dump(document, f, indent=2)
            f.write("\n")


UNIT_SEQUENCES = ([f"{kind}_{d}" for kind in ("idle", "move", "emotion") for d in "sbf"] + ["emotion"] +
                  [f"attack_{v}_{d}" for v in "abc" for d in "sbf"])


def unit(name):
    """A unit view: the mirrored art under "body", the six muzzles, the rest
    place (tag 2000) and three attack variants."""
    layout(name, {"class": "QvCharacterRender", "custom": [{"name": "count_attack", "type": "int", "value": 3}],
                  "children": [
                      {"class": "Sprite", "member": "body", "position": [0, 4], "children": [
                          {"class": "Sprite", "frame": "Building/basetile_1.png", "tag": 2000, "id": "art"},
                          {"class": "Sprite", "frame": "Building/basetile_2.png"}]},
                      {"class": "Node", "tag": 2000, "position": [0, 6]},
                  ] + [node(f"fire0{i}", position=[10 * i - 25, 20 + i]) for i in range(6)]})
    with open(path(name)) as f:
        document = json.load(f)
    document["sequences"] = [{"name": n, "duration": 0.5} for n in UNIT_SEQUENCES]
    with open(path(name), "w") as f:
        json.dump(document, f, indent=2)
        f.write("\n")


EFFECTS = ["bd_move_00", "bd_completion_00", "bd_working_00", "bd_cancel_00", "put_troops_00"]
LABELLED_EFFECTS = ["drop_diamond_00", "drop_glod_00", "drop_glod_01", "drop_mana_00", "drop_mana_01"]
WIDGETS = ["QvWidgetBuildingName", "QvWidgetBuildingUpgrade", "QvWidgetBuildingBubble", "QvWidgetTroopTrain",
           "QvWidgetTroopResearch", "QvWidgetSpellTrain", "QvWidgetClanName", "QvWidgetBuildingHP",
           "QvWidgetCharHP", "QvWidgetCharAllied"]


def views():
    building("Building/B10_L1.ccbi", [node("wall"), node("wall_left"), node("wall_right"), node("wall_both")])
    building("Building/B20_L1.ccbi", sequences=[
        {"name": "loop", "duration": 1.0, "next": "loop"}, {"name": "finish", "duration": 0.5}])
    building("Building/B30_L1.ccbi")
    building("Building/B60_L1.ccbi")
    building("Building/B70_L1.ccbi")
    building("Building/B80_L1.ccbi")
    building("Building/B110_L1.ccbi", [node("wall"), node("wall_left"), node("wall_right"), node("wall_both")])
    building("Building/B120_L1.ccbi")
    building("Building/B190_L1.ccbi")
    unit("Troop/T1_L1.ccbi")
    # The tutorial's invader and the troops of its first battle.
    unit("Troop/T4_L1.ccbi")
    unit("Troop/T7_L3.ccbi")
    for name in EFFECTS:
        layout(f"scene/effect/{name}.ccbi", {"class": "QvEffect", "children": [
            {"class": "Sprite", "frame": "Building/basetile_1.png"}]})
    for name in LABELLED_EFFECTS:
        layout(f"scene/effect/{name}.ccbi", {"class": "QvEffect", "children": [
            {"class": "LabelTTF", "text": "0", "font": "Arial", "fontSize": 12}]})
    layout("Projectile/arrow.ccbi", {"class": "QvProjectileRender", "children": [
        {"class": "Sprite", "frame": "arrow_01.png"}]})
    for name in WIDGETS:
        layout(f"UI/{name}.ccbi", {"class": name, "size": [120, 40]})


if __name__ == "__main__":
    main()
