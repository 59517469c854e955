#!/usr/bin/env python3
"""Writes the world view's packaged assets: the tile map, the sprite sheets of
the grid's overlays and base tiles, the move-guide arrows, the two background
layouts and the three range rings; and, from Table.json, a layout for every
building, troop, projectile, spell and effect the tables and the client name,
every picture they and the tables name, and the sound bank with every sound
and music name of the tables.

The pictures are small flat placeholders; what the client relies on is their
names, the frame names of the sheets, the map's sizes and its "Ground" layer,
and the layouts' structure (the background's child tagged 0 is where the tile
map goes, its content size is the world's size; a ring is drawn for a range
of 1). For the views what counts is their member names, tags, custom
properties and sequence names. The widget layouts under UI/ are made by hand
and left alone. Run from anywhere after editing Table.json or this file:
files land under assets/.
"""
import json
import math
import os
import re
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


def document(name, root, sequences=(), auto_play=None):
    doc = {"qvl": 1, "root": root}
    if sequences:
        doc["sequences"] = list(sequences)
    if auto_play:
        doc["autoPlay"] = auto_play
    with open(path(name), "w") as f:
        json.dump(doc, f)
        f.write("\n")


def load_tables():
    with open(os.path.join(HERE, "Table.json")) as f:
        return {table["name"]: table["data"] for table in json.load(f)}


def is_asset(name):
    return bool(name) and name != "None"


def colour_of(key):
    """A steady colour for a type, so each kind of building or troop has its own."""
    h = zlib.crc32(str(key).encode())
    return [64 + (h & 0x7F), 64 + ((h >> 8) & 0x7F), 64 + ((h >> 16) & 0x7F), 255]


PICTURE = 8  # pictures are 8 x 8 points, scaled by the layouts


def picture(name, key):
    png(name, PICTURE, PICTURE, colour_of(key))


def fade(node_id, duration, loop=False, name="play"):
    """A sequence fading the node out over the duration; a loop chains to itself."""
    sequence = {"name": name, "duration": duration, "tracks": [
        {"node": node_id, "property": "opacity", "keys": [
            {"time": 0, "value": 255}, {"time": duration, "value": 0 if not loop else 255}]}]}
    if loop:
        sequence["next"] = name
    return sequence


def effect(name, art, duration=0.4, loop=False, extra=(), root_class="QvEffect"):
    """A one-shot effect (its sequence ends and the effect goes) or a looping one."""
    children = [{"class": "Sprite", "file": art, "id": "art", "scale": 2}] + list(extra)
    document(name, {"class": root_class, "children": children}, [fade("art", duration, loop, "loop" if loop else "play")],
             "loop" if loop else "play")


def labelled_effect(name, art):
    """A resource or gem drop: a picture and the amount in "textLabel", rising and fading."""
    rise = {"name": "play", "duration": 0.8, "tracks": [
        {"node": "text", "property": "position", "keys": [{"time": 0, "value": [0, 10]}, {"time": 0.8, "value": [0, 40]}]},
        {"node": "art", "property": "opacity", "keys": [{"time": 0, "value": 255}, {"time": 0.8, "value": 0}]}]}
    document(name, {"class": "QvEffect", "children": [
        {"class": "Sprite", "file": art, "id": "art", "scale": 2},
        {"class": "LabelBMFont", "member": "textLabel", "id": "text", "text": "0", "font": FONT, "position": [0, 10]}]},
        [rise], "play")


FONT = "UI/Resource/godoB_Hiero.fnt"
WALL_TYPE = 110
GOLD_MINE = 20
BOSS = 14000
CROSSBOW = 180
TURNING = (120, 140, 160, 170, 180)  # the defences whose turret turns
TURRETS = 16                          # one image per 22.5 degrees
CLAN_CAMPS = (190, 200, 201)
STORES = (10, 11, 20, 30, 40, 50)     # fill levels of stored gold or mana


def building(name, btype, blevel, row):
    """A building view: the art (tag 100, with parts 3001 and 3002), shadow,
    scaffold, ruin, fill levels, walls, emblem, muzzle and launch points,
    turret images of the turning defences and the sequences its code runs."""
    art = f"Building/art_{btype}.png"
    size = 2 + min(blevel, 10) * 0.2
    children = [
        sprite("shadow", frame="Building/basetile_1.png", z=-2),
        {"class": "Sprite", "file": art, "tag": 100, "id": "art", "scale": size * 4, "position": [0, 24], "children": [
            {"class": "Sprite", "file": art, "tag": 3001, "scale": 0.5}, {"class": "Sprite", "file": art, "tag": 3002,
                                                                          "scale": 0.25}]},
        sprite("building", file="Building/scaffold.png", scale=6, position=[0, 24]),
        sprite("destroy", file="Building/ruin.png", scale=6, position=[0, 12]),
        node("burn", position=[0, 40]),
        node("working", position=[0, 56]),
        node("village_fx", position=[0, 48]),
        {"class": "Node", "tag": 2, "position": [0, 16]},
    ]
    if btype in STORES:
        children += [sprite(f"resource{i}", file="Building/fill.png", scale=[4, 1 + i], position=[0, 20 + 2 * i])
                     for i in range(5)]
    if btype == WALL_TYPE:
        children += [sprite(n, file=art, scale=s, position=[0, 12]) for n, s in
                     (("wall", [3, 3]), ("wall_left", [4, 3]), ("wall_right", [4, 3]), ("wall_both", [6, 3]))]
    if btype == 40:
        children.append(sprite("worker", file="Troop/art_102.png", scale=2, position=[10, 10]))
    if btype in CLAN_CAMPS:
        children.append(node("emblem", position=[0, 48]))
    custom = [{"name": "dir_gap", "type": "float", "value": 360.0 / TURRETS}]
    sequences = []
    if row["pid"] > 0:
        children.append(node("fire", position=[0, 40]))
        children.append(node("projectile", position=[0, 36]))
        if btype in TURNING:
            children += [sprite(f"[turret]{i:02}", file="Building/turret.png", scale=3, rotation=i * 360.0 / TURRETS,
                                position=[0, 36]) for i in range(TURRETS)]
            barrels = 3 if btype == CROSSBOW else 1
            children.append(node("proj_pg", children=[
                {"class": "Node", "position": [round(12 * math.sin(math.radians(i * 360.0 / TURRETS)), 2) + 4 * b,
                                               round(36 + 6 * math.cos(math.radians(i * 360.0 / TURRETS)), 2)]}
                for i in range(TURRETS) for b in range(barrels)]))
        if is_asset(row["ani"]):
            sequences.append({"name": row["ani"], "duration": 0.3, "tracks": [
                {"node": "art", "property": "scale", "keys": [{"time": 0, "value": size * 4.4},
                                                              {"time": 0.3, "value": size * 4}]}]})
    if btype == GOLD_MINE:
        sequences += [{"name": "loop", "duration": 1.0, "next": "loop", "tracks": [
            {"node": "art", "property": "rotation", "keys": [{"time": 0, "value": -3}, {"time": 0.5, "value": 3},
                                                            {"time": 1.0, "value": -3}]}]},
            {"name": "finish", "duration": 0.5, "tracks": [
                {"node": "art", "property": "rotation", "keys": [{"time": 0, "value": 3}, {"time": 0.5, "value": 0}]}]}]
    if btype == BOSS:
        sequences += [
            {"name": "boss_idle", "duration": 2.0, "next": "boss_idle"},
            {"name": "boss_attack", "duration": 0.5, "tracks": [
                {"node": "art", "property": "color", "keys": [{"time": 0, "value": [255, 120, 120]},
                                                             {"time": 0.5, "value": [255, 255, 255]}]}]},
            {"name": "boss_die", "duration": 1.0, "tracks": [
                {"node": "art", "property": "opacity", "keys": [{"time": 0, "value": 255}, {"time": 1.0, "value": 0}]}]}]
    root = {"class": "QvBuildingRender", "custom": custom, "children": children}
    document(name, root, sequences)


DIRECTIONS = "sbf"  # side, back, front


def unit(name, ttype, attacks=3):
    """A unit view: the mirrored art under "body", the six muzzles, the rest
    place (tag 2000) and for each direction idle, move and emotion loops and
    the attack variants."""
    art = f"Troop/art_{ttype}.png"
    root = {"class": "QvCharacterRender", "custom": [{"name": "count_attack", "type": "int", "value": attacks}],
            "children": [
                {"class": "Sprite", "member": "body", "position": [0, 4], "children": [
                    {"class": "Sprite", "file": art, "tag": 2000, "id": "art", "scale": 3, "position": [0, 12]},
                    {"class": "Sprite", "frame": "Building/basetile_1.png", "scale": 0.5}]},
                {"class": "Node", "tag": 2000, "position": [0, 6]},
            ] + [node(f"fire0{i}", position=[10 * i - 25, 20 + i]) for i in range(6)]}

    def bob(name, duration, lift, loop):
        sequence = {"name": name, "duration": duration, "tracks": [
            {"node": "art", "property": "position", "keys": [
                {"time": 0, "value": [0, 12]}, {"time": duration / 2, "value": [0, 12 + lift]},
                {"time": duration, "value": [0, 12]}]}]}
        if loop:
            sequence["next"] = name
        return sequence

    sequences = [bob(f"{kind}_{d}", 0.6, lift, True) for kind, lift in (("idle", 1), ("move", 3)) for d in DIRECTIONS]
    sequences += [bob(f"emotion_{d}", 0.8, 6, False) for d in DIRECTIONS] + [bob("emotion", 0.8, 6, False)]
    sequences += [bob(f"attack_{v}_{d}", 0.5, -2, False) for v in "abc" for d in DIRECTIONS]
    document(name, root, sequences, "idle_f")


def projectile(name, art):
    """A shot in flight: the art under "pathfollow", turned along the flight."""
    document(name, {"class": "QvProjectileRender", "children": [
        {"class": "Sprite", "member": "pathfollow", "file": art, "scale": [1, 3], "position": [0, 0]}]})


def spell(name, art):
    """A working spell: "loop" until the spell ends, then "finish"."""
    document(name, {"class": "QvSpellRender", "children": [{"class": "Sprite", "file": art, "id": "art", "scale": 8}]},
             [fade("art", 1.0, True, "loop"), fade("art", 0.5, False, "finish")], "loop")


def targeting(name, art):
    """The mark over a unit's first target: "start" into "loop" into "finish"."""
    document(name, {"class": "QvTargetedEffect", "children": [
        {"class": "Sprite", "file": art, "id": "art", "scale": 4}]},
        [dict(fade("art", 0.2, False, "start"), next="loop"), dict(fade("art", 0.6, False, "loop"), next="finish"),
         fade("art", 0.2, False, "finish")], "start")


FIXED_EFFECTS = ["bd_move_00", "bd_completion_00", "bd_working_00", "bd_cancel_00", "put_troops_00"]
LABELLED_EFFECTS = {"drop_diamond_00": "Shop/gem_1.png", "drop_glod_00": "Shop/gold_10.png",
                    "drop_glod_01": "Shop/gold_10.png", "drop_mana_00": "Shop/mana_10.png",
                    "drop_mana_01": "Shop/mana_10.png"}
# Pictures the client names in code.
CODE_PICTURES = ["UI/Resource/icon_tidecrest_vorsa.png", "UI/Resource/godoB_Hiero.png"]


def views():
    tables = load_tables()
    pictures = {}

    def want(name, key):
        if is_asset(name):
            pictures.setdefault(name, key)

    for extra in ("scaffold", "ruin", "fill", "turret", "flash", "spark", "smoke", "bolt"):
        want(f"Building/{extra}.png", extra)
    for name in CODE_PICTURES:
        want(name, name)

    buildings = {}
    for row in tables["building_res"]:
        want(f"Building/art_{row['btype']}.png", row["btype"])
        want(row["icon"], row["icon"])
        if is_asset(row["ccbi"]):
            buildings.setdefault(row["ccbi"], row)
    for name, row in sorted(buildings.items()):
        building(name, row["btype"], max(row["blevel"], 1), row)

    for row in tables["troop_res"]:
        want(f"Troop/art_{row['ttype']}.png", row["ttype"])
        want(row["icon"], row["icon"])
        if row["icon_big"].endswith(".ccbi"):
            # The big picture of the research and info dialogs is a layout.
            document(row["icon_big"], {"class": "Layer", "size": [160, 160], "children": [
                {"class": "Sprite", "file": f"Troop/art_{row['ttype']}.png", "anchor": [0, 0], "scale": 20}]})
        else:
            want(row["icon_big"], row["icon_big"])
        if is_asset(row["ccbi"]):
            unit(row["ccbi"], row["ttype"])
    want("Troop/art_102.png", 102)

    for row in tables["proj_res"]:
        art = f"Projectile/art_{row['pid']}.png"
        want(art, row["pid"])
        projectile(row["ccbi"], art)
        effect(row["ccbi_effect_shoot"], "Building/flash.png", 0.2)
        effect(row["ccbi_effect_destroy"], "Building/spark.png", 0.4)

    for row in tables["spell_res"]:
        art = f"Spell/art_{row['ttype']}.png"
        want(art, row["ttype"])
        want(row["icon"], row["icon"])
        want(row["icon_big"], row["icon_big"])
        spell(row["ccbi"], art)
        effect(row["ani_delay"], art, 0.5)
        effect(row["ani_active"], "Building/bolt.png", 0.4)
        if is_asset(row["ani_remove"]):
            effect(row["ani_remove"], art, 0.4)
        document(row["icon_big_ccbi"], {"class": "Layer", "size": [160, 160], "children": [
            {"class": "Sprite", "file": row["icon_big"], "anchor": [0, 0], "scale": 20}]})

    for table, column in (("shop", "icon"), ("guildsymbol", "image"), ("guildsymbol", "icon"), ("event", "img_src")):
        for row in tables[table]:
            want(row[column], row[column])

    global_row = tables["global"][0]
    effect(global_row["effect_destroy"], "Building/smoke.png", 0.8)
    effect(global_row["effect_die"], "Building/smoke.png", 0.5)
    effect(global_row["effect_hit_gold"], "Shop/gold_10.png", 0.4)
    effect(global_row["effect_hit_mana"], "Shop/mana_10.png", 0.4)
    for row in tables["building_res"]:
        if is_asset(row["effect_boost"]):
            effect(row["effect_boost"], "Building/spark.png", 1.0, loop=True)
    for row in tables["troop_res"]:
        for column in ("effect_atk", "effect_atk_alt"):
            if is_asset(row[column]):
                effect(row[column], "Building/flash.png", 0.3)

    for name in FIXED_EFFECTS:
        effect(f"scene/effect/{name}.ccbi", "Building/smoke.png", 0.5)
    for name, art in LABELLED_EFFECTS.items():
        labelled_effect(f"scene/effect/{name}.ccbi", art)
    effect("scene/effect/drop_friend_00.ccbi", "Building/smoke.png", 0.8)
    effect("scene/effect/drop_guildcamp_00.ccbi", "Building/smoke.png", 0.8, extra=[node("emblem", position=[0, 20])])
    targeting("scene/effect/targeting_00.ccbi", "Building/turret.png")

    for name, key in sorted(pictures.items()):
        picture(name, key)
    ui_sheet()
    sound_bank(tables)


WORLD_SHEETS = ["Image/tile_area.plist", "scene/arrow.plist", "scene/building/common/basetile.plist"]


def frames_of(node, found):
    if "frame" in node:
        found.add(node["frame"])
    for child in node.get("children", []):
        frames_of(child, found)
    return found


def ui_sheet():
    """The UI's frame sheet: every frame the layouts under UI/ name that the
    world's sheets do not hold."""
    held = set()
    for plist in WORLD_SHEETS:
        with open(path(plist)) as f:
            held.update(re.findall(r"<key>([^<]+\.png)</key>", f.read()))
    wanted = set()
    folder = os.path.join(HERE, "UI")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".ccbi"):
            with open(os.path.join(folder, name)) as f:
                doc = json.load(f)
            frames_of(doc["root"], wanted)
            for sequence in doc.get("sequences", []):
                for track in sequence.get("tracks", []):
                    if track.get("property") == "frame":
                        wanted.update(key["value"] for key in track["keys"])
    sheet("UI/Resource/ui.plist", "UI/Resource/ui.png", sorted(wanted - held), [230, 230, 230, 255])


SOUND_CATEGORIES = ["bgm", "combat", "ui", "tower", "spell"]


def sound_bank(tables):
    """The sound bank: every sound and music name the tables give, in its category."""
    events = {}

    def add(name, category):
        if is_asset(name):
            events.setdefault(name, category)

    for name in ("Sound/bgm_village.mp3", "Sound/bgm_attack.mp3", "Sound/bgm_win.mp3", "Sound/bgm_lose.mp3"):
        add(name, "bgm")
    for name, category in (("Sound/ui_click.mp3", "ui"), ("Sound/combat_hit.mp3", "combat"),
                           ("Sound/tower_fire.mp3", "tower"), ("Sound/spell_cast.mp3", "spell")):
        add(name, category)
    for key, value in tables["global"][0].items():
        if key.startswith("bgm_"):
            add(value, "bgm")
        elif key.startswith("snd_"):
            add(value, "ui")
    for table, category in (("building_res", "tower"), ("troop_res", "combat"), ("proj_res", "combat"),
                            ("spell_res", "spell")):
        for row in tables[table]:
            for key, value in row.items():
                if key.startswith("snd_"):
                    add(value, category)
    lines = ["fev 1", "# The game's sound bank: the five categories and the events by the names the",
             "# Java audio player passes (every sound and music name of the game tables)."]
    lines += [f"category {c}" for c in SOUND_CATEGORIES]
    lines += [f"event {name} {category}" for name, category in events.items()]
    with open(path("sound/tidecrest.fev"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
