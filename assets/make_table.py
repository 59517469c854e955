#!/usr/bin/env python3
"""Writes assets/Table.json, the sample game-table document.

The game values live in this script (one entry per building, troop and spell
type, with the curves that grow them per level); the visible texts live in
strings.tsv (sid, Korean, English). Run it after editing either:

    python3 assets/make_table.py

The output is deterministic, one row per line, keys in the loader's order.
"""

import json
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
TOWN_HALL_MAX = 10
PLAYER_LEVEL_MAX = 80

# Text rows gathered while the tables are built: sid -> (ko, en).
STRINGS = {}


def text(sid, ko, en):
    STRINGS[sid] = (ko, en)
    return sid


def grow(base, factor, level):
    return int(round(base * factor ** (level - 1)))


def th_for(level, first, step):
    """Town-hall level that a building level needs."""
    return min(TOWN_HALL_MAX, first + (level - 1) * step)


# ---- buildings --------------------------------------------------------------
#
# kind: the rules a type follows; size: footprint (building tiles); body: the
# solid part inside it; levels: highest level; counts: how many each town-hall
# level allows (index 0 = town-hall level 1).

BUILDINGS = [
    # btype, kind, ko, en, levels, size, body, first town hall, counts per town-hall level
    (10, "townhall", "마을회관", "Town Hall", 10, 4, 3, 0, [1] * 10),
    (11, "townhall", "고블린 요새", "Goblin Fortress", 10, 4, 3, 0, [0] * 10),
    (20, "goldmine", "금광", "Gold Mine", 10, 3, 2, 1, [1, 2, 3, 4, 5, 6, 6, 6, 6, 7]),
    (30, "goldstorage", "골드 저장소", "Gold Storage", 10, 3, 2, 1, [1, 1, 2, 2, 2, 2, 2, 3, 4, 4]),
    (40, "manamine", "마나 채집기", "Mana Collector", 10, 3, 2, 1, [1, 2, 3, 4, 5, 6, 6, 6, 6, 7]),
    (50, "manastorage", "마나 저장소", "Mana Storage", 10, 3, 2, 1, [1, 1, 2, 2, 2, 2, 2, 3, 4, 4]),
    (60, "builderhut", "일꾼 오두막", "Builder's Hut", 3, 2, 1, 1, [5] * 10),
    (70, "troopcamp", "병영 캠프", "Army Camp", 6, 5, 4, 1, [1, 1, 2, 2, 3, 3, 4, 4, 4, 4]),
    (80, "barracks", "훈련소", "Barracks", 8, 3, 2, 1, [1, 2, 2, 3, 3, 3, 4, 4, 4, 4]),
    (90, "laboratory", "연구소", "Laboratory", 6, 4, 3, 3, [0, 0, 1, 1, 1, 1, 1, 1, 1, 1]),
    (100, "spellfactory", "마법 공방", "Spell Factory", 4, 3, 2, 5, [0, 0, 0, 0, 1, 1, 1, 1, 1, 1]),
    (110, "wall", "성벽", "Wall", 8, 1, 1, 2, [0, 25, 50, 75, 100, 125, 175, 225, 250, 250]),
    (120, "cannon", "대포", "Cannon", 10, 3, 2, 1, [2, 2, 2, 2, 3, 3, 5, 5, 5, 6]),
    (130, "archertower", "궁수 탑", "Archer Tower", 10, 3, 2, 2, [0, 1, 1, 2, 3, 3, 4, 5, 6, 7]),
    (140, "mortar", "박격포", "Mortar", 7, 3, 2, 3, [0, 0, 1, 1, 1, 2, 3, 4, 4, 4]),
    (150, "airdefense", "대공포", "Air Defense", 7, 3, 2, 4, [0, 0, 0, 1, 1, 2, 3, 3, 4, 4]),
    (160, "wizardtower", "마법사 탑", "Wizard Tower", 7, 3, 2, 5, [0, 0, 0, 0, 1, 2, 2, 3, 4, 4]),
    (170, "tesla", "숨겨진 번개탑", "Hidden Tesla", 6, 2, 1, 7, [0, 0, 0, 0, 0, 0, 2, 3, 4, 4]),
    (180, "crossbow", "석궁 포대", "X-Bow", 3, 3, 2, 9, [0, 0, 0, 0, 0, 0, 0, 0, 2, 3]),
    (190, "clancamp", "무너진 클랜 캠프", "Ruined Clan Camp", 3, 3, 2, 1, [1] * 10),
    (200, "clancamp", "클랜 캠프", "Clan Camp", 4, 3, 2, 3, [0, 0, 1, 1, 1, 1, 1, 1, 1, 1]),
    (201, "clancamp", "클랜 요새", "Clan Fortress", 4, 4, 3, 6, [0, 0, 0, 0, 0, 1, 1, 1, 1, 1]),
    (14000, "boss", "고블린 족장의 성", "Goblin Chief's Castle", 5, 4, 3, 0, [0] * 10),
    (15010, "bomb", "폭탄", "Bomb", 6, 1, 1, 3, [0, 0, 2, 2, 4, 4, 6, 6, 6, 6]),
    (15020, "giantbomb", "거대 폭탄", "Giant Bomb", 4, 2, 2, 6, [0, 0, 0, 0, 0, 1, 2, 2, 3, 4]),
    (15030, "airbomb", "공중 폭탄", "Air Bomb", 4, 1, 1, 5, [0, 0, 0, 0, 1, 1, 2, 2, 3, 4]),
    (15040, "poisontrap", "독 덫", "Poison Trap", 4, 1, 1, 4, [0, 0, 0, 2, 2, 2, 4, 4, 4, 6]),
    (15100, "obstacle", "나무", "Tree", 3, 2, 1, 0, None),
    (16000, "obstacle", "바위", "Stone", 3, 2, 2, 0, None),
    (16500, "obstacle", "덤불", "Bush", 3, 1, 1, 0, None),
    (17000, "obstacle", "버섯", "Mushroom", 3, 1, 1, 0, None),
]

# Decorations: 18010..18100 (own limits) and 18111..18130 (one shared limit).
DECORATIONS = [
    (18010, "꽃밭", "Flower Bed"), (18020, "분수", "Fountain"), (18030, "깃발", "Banner"),
    (18040, "동상", "Statue"), (18050, "가로등", "Lantern"), (18060, "허수아비", "Scarecrow"),
    (18070, "우물", "Well"), (18080, "풍차", "Windmill"), (18090, "정원수", "Garden Tree"),
    (18100, "횃불", "Torch"),
    (18111, "나라 깃발", "Country Flag"), (18120, "클랜 깃발", "Clan Flag"),
    (18130, "승리 깃발", "Victory Flag"),
]
for btype, ko, en in DECORATIONS:
    counts = [0, 1, 1, 2, 2, 3, 3, 4, 4, 5] if btype < 18111 else [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
    first_th = 2 if btype < 18111 else 1
    BUILDINGS.append((btype, "decoration", ko, en, 3, 1 if btype < 18111 else 2, 1, first_th, counts))

# Per-kind values: hp at level 1 and its growth, cost resource, cost at level
# 1 and its growth, build time (s) at level 1 and its growth.
KIND = {
    "townhall": dict(hp=1500, hpg=1.22, res="gold", cost=1000, costg=2.4, t=3600, tg=1.7),
    "goldmine": dict(hp=400, hpg=1.15, res="mana", cost=150, costg=1.9, t=60, tg=2.6),
    "manamine": dict(hp=400, hpg=1.15, res="gold", cost=150, costg=1.9, t=60, tg=2.6),
    "goldstorage": dict(hp=400, hpg=1.2, res="mana", cost=300, costg=2.1, t=600, tg=2.3),
    "manastorage": dict(hp=400, hpg=1.2, res="gold", cost=300, costg=2.1, t=600, tg=2.3),
    "builderhut": dict(hp=250, hpg=1.2, res="gem", cost=250, costg=1.0, t=0, tg=1.0),
    "troopcamp": dict(hp=250, hpg=1.15, res="mana", cost=250, costg=4.0, t=300, tg=4.5),
    "barracks": dict(hp=250, hpg=1.12, res="mana", cost=200, costg=2.8, t=60, tg=3.2),
    "laboratory": dict(hp=500, hpg=1.12, res="mana", cost=25000, costg=2.5, t=1800, tg=3.0),
    "spellfactory": dict(hp=200, hpg=1.1, res="mana", cost=200000, costg=2.0, t=86400, tg=1.5),
    "wall": dict(hp=300, hpg=None, res="gold", cost=200, costg=3.2, t=0, tg=1.0),
    "cannon": dict(hp=420, hpg=1.12, res="gold", cost=250, costg=2.4, t=60, tg=2.7),
    "archertower": dict(hp=380, hpg=1.12, res="gold", cost=1000, costg=2.3, t=900, tg=2.5),
    "mortar": dict(hp=400, hpg=1.1, res="gold", cost=8000, costg=2.2, t=28800, tg=1.6),
    "airdefense": dict(hp=800, hpg=1.1, res="gold", cost=22500, costg=2.0, t=18000, tg=1.8),
    "wizardtower": dict(hp=620, hpg=1.1, res="gold", cost=180000, costg=1.6, t=43200, tg=1.5),
    "tesla": dict(hp=600, hpg=1.1, res="gold", cost=1000000, costg=1.3, t=86400, tg=1.3),
    "crossbow": dict(hp=1500, hpg=1.25, res="gold", cost=3000000, costg=1.3, t=604800, tg=1.2),
    "clancamp": dict(hp=1000, hpg=1.3, res="gold", cost=10000, costg=5.0, t=3600, tg=4.0),
    "boss": dict(hp=6000, hpg=1.3, res="gold", cost=0, costg=1.0, t=0, tg=1.0),
    "bomb": dict(hp=0, hpg=None, res="gold", cost=400, costg=2.5, t=0, tg=1.0),
    "giantbomb": dict(hp=0, hpg=None, res="gold", cost=12500, costg=2.0, t=0, tg=1.0),
    "airbomb": dict(hp=0, hpg=None, res="gold", cost=4000, costg=2.0, t=0, tg=1.0),
    "poisontrap": dict(hp=0, hpg=None, res="gold", cost=5000, costg=2.0, t=0, tg=1.0),
    "obstacle": dict(hp=0, hpg=None, res="gold", cost=0, costg=1.0, t=0, tg=1.0),
    "decoration": dict(hp=0, hpg=None, res="gold", cost=10000, costg=2.0, t=0, tg=1.0),
}

# Defence values per kind: ground and air damage at level 1 and growth, ranges
# (character tiles), splash, ticks between attacks, ticks to the hit,
# projectile speed (character tiles per tick), projectile id.
DEFENCE = {
    "townhall": None,
    "cannon": dict(grd=9, air=0, g=1.28, rmin=0, rmax=18, splash=0, spd=8, hit=3, proj=4.0, pid=1),
    "archertower": dict(grd=11, air=11, g=1.22, rmin=0, rmax=20, splash=0, spd=10, hit=3, proj=5.0, pid=2),
    "mortar": dict(grd=20, air=0, g=1.25, rmin=8, rmax=22, splash=3, spd=50, hit=5, proj=1.5, pid=3),
    "airdefense": dict(grd=0, air=80, g=1.3, rmin=0, rmax=20, splash=0, spd=10, hit=3, proj=4.0, pid=4),
    "wizardtower": dict(grd=11, air=11, g=1.3, rmin=0, rmax=14, splash=2, spd=13, hit=4, proj=3.0, pid=5),
    "tesla": dict(grd=34, air=34, g=1.2, rmin=0, rmax=12, splash=0, spd=6, hit=1, proj=0.0, pid=6),
    "crossbow": dict(grd=7, air=7, g=1.3, rmin=0, rmax=28, splash=0, spd=2, hit=1, proj=6.0, pid=7),
    "boss": dict(grd=60, air=60, g=1.25, rmin=6, rmax=20, splash=4, spd=20, hit=6, proj=2.5, pid=8),
}
TRAP = {
    "bomb": dict(grd=20, air=0, g=1.3, splash=3, detect=3, pid=9, elim=0),
    "giantbomb": dict(grd=175, air=0, g=1.25, splash=6, detect=4, pid=10, elim=0),
    "airbomb": dict(grd=0, air=100, g=1.3, splash=6, detect=8, pid=11, elim=0),
    "poisontrap": dict(grd=6, air=6, g=1.15, splash=4, detect=3, pid=12, elim=10),
}

BUILDING_FIELDS = None  # filled from the field order below


def building_rows(btype, kind, levels, size, body, first_th):
    k = KIND[kind]
    rows = []
    for lv in range(1, levels + 1):
        r = dict(btype=btype, blevel=lv, blevel_max=levels)
        if kind == "wall":
            r["hp"] = 300 * lv if lv <= 3 else 900 + 500 * (lv - 3)
        elif k["hpg"]:
            r["hp"] = min(32000, grow(k["hp"], k["hpg"], lv))
        else:
            r["hp"] = 0
        r["use_builder"] = 0 if kind in ("wall", "obstacle", "decoration", "bomb", "giantbomb",
                                         "airbomb", "poisontrap", "boss") else 1
        secs = 0 if (lv == 1 and k["t"] == 0) else grow(max(k["t"], 60), k["tg"], lv)
        if kind in ("wall", "decoration", "obstacle", "boss"):
            secs = 0
        if kind in ("bomb", "giantbomb", "airbomb", "poisontrap"):
            secs = 0 if lv == 1 else grow(600, 2.5, lv)
        r["build_time"] = secs // 60
        cost = grow(k["cost"], k["costg"], lv)
        r["build_gold"] = cost if k["res"] == "gold" else 0
        r["build_mana"] = cost if k["res"] == "mana" else 0
        r["build_gem"] = cost if k["res"] == "gem" else 0
        r["build_mod"] = 1 if kind == "builderhut" else 0
        if kind == "builderhut" and lv > 1:
            r["build_gem"] = 0
            r["build_gold"] = 5000 * lv
        r["size_t_x"] = r["size_t_y"] = size
        r["size_b_x"] = r["size_b_y"] = body
        r["border_tile"] = 0 if kind in ("wall", "obstacle", "decoration", "bomb", "giantbomb",
                                         "airbomb", "poisontrap") else 1
        r["passable_destroy"] = 1
        r["limit_btype"] = 10 if first_th else 0
        r["limit_blevel"] = 0 if kind in ("townhall", "obstacle", "boss") else th_for(lv, max(first_th, 1), 1)
        if kind == "townhall":
            r["limit_blevel"] = 0
        r["regen_time"] = 0 if r["hp"] == 0 else min(120, 20 + 10 * lv)
        r["exp_build"] = int(math.sqrt(secs)) if secs else 0
        r["exp_destroy"] = min(100, 2 + lv)
        r["upgradable"] = 1 if lv < levels and kind not in ("obstacle", "boss") else 0
        r["attackable"] = 0 if kind in ("obstacle", "decoration", "bomb", "giantbomb", "airbomb",
                                        "poisontrap") else 1
        r["movable"] = 0 if kind in ("obstacle", "boss") else 1
        r["work_onupgrade"] = 1 if kind in ("goldmine", "manamine") else 0
        r["cost_findmatch"] = 10 * lv * lv + 40 * lv if kind == "townhall" and btype == 10 else 0
        if kind == "townhall":
            r["store_gold"] = r["store_mana"] = 1000 + 1500 * (lv - 1) * lv
        elif kind == "goldstorage":
            r["store_gold"] = min(2000000, grow(1500, 2.1, lv))
        elif kind == "manastorage":
            r["store_mana"] = min(2000000, grow(1500, 2.1, lv))
        elif kind == "goldmine":
            r["store_gold"] = grow(500, 1.85, lv)
        elif kind == "manamine":
            r["store_mana"] = grow(500, 1.85, lv)
        if kind == "troopcamp":
            r["store_troop"] = 15 + 5 * lv
        elif kind == "clancamp":
            r["store_troop"] = 10 + 5 * lv + (10 if btype == 201 else 0)
        if kind == "clancamp":
            r["rng_max"] = 24.0  # attackers this near bring the clan troops out
        if kind == "spellfactory":
            r["store_spell"] = lv + 1
        if kind in ("goldmine", "manamine"):
            per_hour = 200 + 300 * (lv - 1)
            r["produce_gold_h" if kind == "goldmine" else "produce_mana_h"] = per_hour
            r["bubble_cooltime"] = 60
        if kind == "obstacle":
            r["rnd_gem_min"] = 0
            r["rnd_gem_max"] = 4 + lv
        if kind == "barracks":
            r["cap_queue"] = 5
            r["cap_troop"] = 15 + 5 * lv
        d = DEFENCE.get(kind)
        if d:
            r["dmg_air"] = grow(d["air"], d["g"], lv) if d["air"] else 0
            r["dmg_grd"] = grow(d["grd"], d["g"], lv) if d["grd"] else 0
            r["rng_min"] = float(d["rmin"])
            r["rng_max"] = float(d["rmax"])
            r["rad_splash"] = float(d["splash"])
            r["spd_atk_tick"] = d["spd"]
            r["atk_hit_tick"] = d["hit"]
            r["proj_dist"] = d["proj"]
        t = TRAP.get(kind)
        if t:
            r["dmg_air"] = grow(t["air"], t["g"], lv) if t["air"] else 0
            r["dmg_grd"] = grow(t["grd"], t["g"], lv) if t["grd"] else 0
            if kind == "poisontrap":
                r["total_tick"] = 50 + 10 * lv
                r["mod_spd_move"] = round(0.7 - 0.05 * lv, 2)
            r["rad_splash"] = float(t["splash"])
            r["rad_detect"] = float(t["detect"])
            r["spd_atk_tick"] = 10
            r["atk_hit_tick"] = 5
            r["eliminate_space_max"] = t["elim"]
        if kind in ("goldmine", "manamine", "barracks", "spellfactory"):
            r["boost_gem"] = 10 if kind != "spellfactory" else 20
            r["boost_mod"] = 2.0 if kind in ("goldmine", "manamine") else 4.0
            r["boost_time"] = 86400 if kind in ("goldmine", "manamine") else 3600
        if kind == "obstacle":
            r["remove_time"] = 10 + 10 * lv
            if btype in (16000,):
                r["remove_mana"] = 500 * lv
            else:
                r["remove_gold"] = 250 * lv
            r["respawn_weight"] = 10 * lv
        r["sell_ratio"] = 0.25 if kind == "decoration" else 0.0
        r["exp_required"] = 0 if kind != "decoration" else 120 * (btype % 100 // 10 + 1)
        r["build_time_sec_"] = secs
        if kind == "goldmine":
            r["produce_gold_sec_"] = round(r["produce_gold_h"] / 3600.0, 6)
        if kind == "manamine":
            r["produce_mana_sec_"] = round(r["produce_mana_h"] / 3600.0, 6)
        rows.append(r)
    return rows


INFO = {
    "townhall": ("마을의 중심입니다. 업그레이드하면 더 많은 건물을 지을 수 있습니다.",
                 "The heart of the village. Upgrade it to unlock more buildings."),
    "goldmine": ("땅속에서 골드를 캐냅니다.", "Digs gold out of the ground."),
    "manamine": ("대지의 마나를 모읍니다.", "Gathers mana from the land."),
    "goldstorage": ("골드를 안전하게 보관합니다.", "Keeps your gold safe."),
    "manastorage": ("마나를 안전하게 보관합니다.", "Keeps your mana safe."),
    "builderhut": ("일꾼이 사는 곳입니다. 일꾼이 많을수록 많은 건물을 함께 지을 수 있습니다.",
                   "Home of a builder. More builders build more at once."),
    "troopcamp": ("훈련을 마친 병력이 머무는 곳입니다.", "Your trained troops wait here."),
    "barracks": ("병력을 훈련합니다.", "Trains your troops."),
    "laboratory": ("병력과 마법을 연구해 더 강하게 만듭니다.", "Researches stronger troops and spells."),
    "spellfactory": ("전투에 쓸 마법을 만듭니다.", "Brews spells for battle."),
    "wall": ("적의 진격을 막습니다.", "Holds attackers back."),
    "cannon": ("지상 유닛을 향해 포탄을 쏩니다.", "Fires cannon balls at ground units."),
    "archertower": ("지상과 공중의 적을 화살로 공격합니다.", "Shoots arrows at ground and air units."),
    "mortar": ("멀리 있는 적 무리에게 포탄을 날립니다. 가까운 적은 공격하지 못합니다.",
               "Lobs shells at distant groups. Cannot hit units close by."),
    "airdefense": ("공중 유닛을 격추합니다.", "Shoots down flying units."),
    "wizardtower": ("주변의 적에게 불꽃을 퍼붓습니다.", "Scorches every enemy around its target."),
    "tesla": ("숨어 있다가 가까이 온 적에게 번개를 내리칩니다.", "Hides until enemies come close, then strikes."),
    "crossbow": ("빠른 속도로 화살을 연사합니다.", "Fires a stream of bolts."),
    "clancamp": ("클랜원이 보낸 병력이 마을을 지킵니다.", "Troops donated by your clan defend the village."),
    "boss": ("고블린 족장이 지키는 성입니다.", "The goblin chief's stronghold."),
    "bomb": ("밟은 지상 유닛 주변에 피해를 줍니다.", "Blasts ground units that step on it."),
    "giantbomb": ("넓은 범위에 큰 피해를 줍니다.", "A big blast over a wide area."),
    "airbomb": ("지나가는 공중 유닛을 공격합니다.", "Blasts flying units passing over it."),
    "poisontrap": ("독 구름으로 적을 느리게 만듭니다.", "A poison cloud that slows attackers."),
    "obstacle": ("제거하면 가끔 보석이 나옵니다.", "Clear it away; sometimes it hides gems."),
    "decoration": ("마을을 꾸밉니다.", "Makes your village look nice."),
}


def building_res_rows(btype, kind, ko, en, levels):
    name = text("Building_Name_%d" % btype, ko, en)
    info = text("Building_Info_%d" % btype, *INFO[kind])
    rows = []
    for lv in range(1, levels + 1):
        r = dict(btype=btype, blevel=lv, sid_name=name, sid_info=info,
                 sid_warn_pre="", widget_height=40 + 10 * (1 if kind == "townhall" else 0),
                 img_basetile="Building/basetile_%d.png" % 3,
                 img_basetile_pve="", ccbi="Building/B%d_L%d.ccbi" % (btype, lv),
                 icon="Building/icon_%d.png" % btype,
                 effect_boost="Effect/boost.ccbi" if kind in ("goldmine", "manamine", "barracks", "spellfactory") else "",
                 effect_destroy="Effect/destroy_building.ccbi" if kind not in ("obstacle", "decoration") else "")
        d = DEFENCE.get(kind) or TRAP.get(kind)
        r["pid"] = d["pid"] if d else 0
        r["proj_offset"] = 20 if d else 0
        r["ani"] = "attack" if d else ""
        r["rtype"] = 1 if kind == "poisontrap" else 0
        base = "snd_b%d_" % btype
        for key in ("select", "place", "appear", "shoot", "move", "destroy", "work_begin",
                    "work_finish", "boost_begin", "boost_finish", "release", "steal"):
            r["snd_" + key] = "None"
        r["snd_select"] = base + "select"
        r["snd_place"] = "snd_building_place"
        r["snd_destroy"] = "snd_building_destroy"
        r["snd_work_begin"] = "snd_work_begin"
        r["snd_work_finish"] = "snd_work_finish"
        if d:
            r["snd_shoot"] = base + "shoot"
        if kind in ("goldmine", "manamine", "barracks", "spellfactory"):
            r["snd_boost_begin"] = "snd_boost_begin"
            r["snd_boost_finish"] = "snd_boost_finish"
        if kind == "clancamp":
            r["snd_release"] = "snd_clan_release"
        if kind in ("goldmine", "manamine", "goldstorage", "manastorage", "townhall"):
            r["snd_steal"] = "snd_steal"
        rows.append(r)
    if kind not in ("obstacle", "decoration"):
        # A building under construction (level 0) shows its level-1 layout.
        rows.insert(0, dict(rows[0], blevel=0))
    return rows


# ---- troops and spells -----------------------------------------------------

TROOPS = [
    # ttype, ko, en, levels, barracks level, housing, hp, grd, air, range min/max,
    # splash, speed, attack ticks, hit tick, projectile speed, pid, priority, flying, train cost, time
    (1, "전사", "Warrior", 6, 1, 1, 45, 8, 0, 0, 1.0, 0, 2.0, 10, 4, 0.0, 0, 0, 0, 25, 20),
    (2, "궁수", "Archer", 6, 2, 1, 20, 7, 7, 0, 7.0, 0, 3.0, 10, 4, 4.0, 21, 0, 0, 50, 25),
    (3, "고블린", "Goblin", 5, 3, 1, 25, 11, 0, 0, 1.0, 0, 4.0, 10, 4, 0.0, 0, 1, 0, 25, 30),
    (4, "거인", "Giant", 6, 4, 5, 300, 11, 0, 0, 2.0, 0, 1.5, 20, 8, 0.0, 0, 2, 0, 250, 120),
    (5, "폭탄병", "Wall Breaker", 5, 5, 2, 20, 12, 0, 0, 1.0, 2, 3.5, 10, 4, 0.0, 0, 3, 0, 1000, 60),
    (6, "폭격기", "Bomber", 5, 6, 5, 150, 25, 0, 0, 1.0, 2, 1.5, 30, 12, 0.0, 25, 2, 1, 2000, 300),
    (7, "마법사", "Wizard", 5, 7, 4, 75, 50, 50, 0, 6.0, 1, 2.0, 15, 6, 3.0, 22, 0, 0, 1500, 300),
    (8, "치유사", "Healer", 4, 8, 14, 500, -35, 0, 0, 8.0, 4, 2.0, 10, 7, 0.0, 24, 5, 1, 5000, 600),
    (9, "드래곤", "Dragon", 3, 9, 20, 1900, 140, 140, 0, 5.0, 1, 2.0, 15, 6, 3.0, 23, 0, 1, 25000, 1800),
    (10, "철갑 기사", "Iron Knight", 3, 10, 25, 3000, 240, 0, 0, 1.5, 0, 1.5, 25, 10, 0.0, 0, 0, 0, 30000, 2700),
    (101, "일꾼", "Builder", 3, 0, 0, 100, 0, 0, 0, 1.0, 0, 3.0, 10, 4, 0.0, 0, 0, 0, 0, 0),
    (102, "주민", "Villager", 3, 0, 0, 50, 0, 0, 0, 1.0, 0, 1.5, 10, 4, 0.0, 0, 0, 0, 0, 0),
]

SPELLS = [
    # ttype, ko, en, levels, factory level, grd, air, radius, splash, total ticks,
    # delay, hit ticks, mod dmg, mod speed, cost
    (51, "번개", "Lightning", 5, 1, 150, 150, 4.0, 2.0, 30, 3, 4, 0.0, 0.0, 15000),
    (52, "치유", "Healing", 5, 2, -15, -15, 8.0, 0.0, 120, 2, 3, 0.0, 0.0, 20000),
    (53, "분노", "Rage", 5, 3, 0, 0, 7.0, 0.0, 180, 2, 5, 1.3, 1.2, 23000),
]

PROJECTILES = [
    (1, "cannon_ball"), (2, "arrow_tower"), (3, "mortar_shell"), (4, "air_rocket"),
    (5, "wizard_tower_fire"), (6, "tesla_bolt"), (7, "xbow_bolt"), (8, "boss_shot"),
    (9, "bomb_blast"), (10, "giant_bomb_blast"), (11, "air_bomb_blast"), (12, "poison_cloud"),
    (21, "arrow"), (22, "fireball"), (23, "dragon_fire"), (24, "heal_beam"), (25, "bomber_bomb"),
]


def troop_rows(t):
    (ttype, ko, en, levels, barracks, housing, hp, grd, air, rmin, rmax, splash, speed,
     spd, hit, proj, pid, prio, flying, cost, secs) = t
    rows = []
    res = []
    text("Troop_Name_%d" % ttype, ko, en)
    for lv in range(1, levels + 1):
        g = 1.2 ** (lv - 1)
        r = dict(ttype=ttype, tlevel=lv, tlevel_max=levels, hp=int(round(hp * 1.15 ** (lv - 1))),
                 barrack_blevel=barracks, casern_blevel_train=barracks,
                 train_time=secs // 60, train_gold=0,
                 train_mana=int(round(cost * (1.0 + 0.5 * (lv - 1)))),
                 trooplab_blevel=0 if lv == 1 else min(6, lv - 1 + (barracks + 1) // 3),
                 casern_blevel_research=0,
                 research_time=0 if lv == 1 else grow(21600, 2.0, lv - 1),
                 research_gold=0, research_mana=0 if lv == 1 else grow(50000, 3.0, lv - 1),
                 researchable=1 if lv > 1 else 0, bouncable=0 if flying or housing >= 20 else 1,
                 space_housing=housing,
                 dmg_air=int(round(air * g)), dmg_grd=int(round(grd * g)),
                 rng_min=float(rmin), rng_max=float(rmax), rad_splash=float(splash),
                 move_dist=speed, spd_atk_tick=spd, atk_hit_tick=hit, proj_dist=proj,
                 bounce_dist=0.0, priority_type=prio,
                 priority_mod=2 if prio in (1, 2) else (40 if prio == 3 else 1),
                 isflying=flying, isstealth=0, stealth_tick=0, detect_tick=0, buff_tick=0,
                 mod_dmg=0.0, mod_spd_move=0.0, transport_ttype=0, transport_count=0,
                 prob_alt=0, dmg_air_alt=0, dmg_grd_alt=0, rad_splash_alt=0.0,
                 spd_atk_tick_alt=0, atk_hit_tick_alt=0, proj_dist_alt=0.0, bounce_dist_alt=0.0,
                 train_time_sec_=secs)
        if ttype >= 101:
            r.update(train_mana=0, research_time=0, research_mana=0, researchable=0, trooplab_blevel=0)
        rows.append(r)
        base = "snd_t%d_" % ttype
        res.append(dict(ttype=ttype, tlevel=lv, sid_name="Troop_Name_%d" % ttype, sid_warn_lv="",
                        sid_warn_pre="", widget_height=30 + (20 if flying else 0) + (10 if housing >= 5 else 0),
                        img="", ccbi="Troop/T%d_L%d.ccbi" % (ttype, lv),
                        icon="Troop/icon_%d_%d.png" % (ttype, lv),
                        icon_big="Troop/icon_big_%d_%d.ccbi" % (ttype, lv), pid=pid, pid_alt=0,
                        proj_offset_atked=25 + (30 if flying else 0),
                        effect_atk="Effect/atk_%d.ccbi" % ttype if pid == 0 and grd > 0 else "",
                        effect_atk_alt="", snd_select=base + "select", snd_deploy=base + "deploy",
                        snd_atk1=base + "atk1", snd_atk2=base + "atk2", snd_die=base + "die",
                        snd_jump="None", snd_emo=base + "emo"))
    return rows, res


def spell_rows(s):
    (ttype, ko, en, levels, factory, grd, air, radius, splash, ticks, delay, hit, mdmg, mspd, cost) = s
    text("Spell_Name_%d" % ttype, ko, en)
    text("Spell_Info_%d" % ttype, ko + " 마법입니다.", "The " + en + " spell.")
    rows = []
    res = []
    for lv in range(1, levels + 1):
        g = 1.2 ** (lv - 1)
        rows.append(dict(ttype=ttype, tlevel=lv, tlevel_max=levels, spelllab_blevel=factory,
                         train_time=30, train_gold=0, train_mana=int(round(cost * (1 + 0.1 * (lv - 1)))),
                         trooplab_blevel=0 if lv == 1 else min(6, lv), research_time=0 if lv == 1 else grow(43200, 2.0, lv - 1),
                         research_gold=0, research_mana=0 if lv == 1 else grow(200000, 2.5, lv - 1),
                         researchable=1 if lv > 1 else 0, space_housing=1,
                         dmg_air=int(round(air * g)), dmg_grd=int(round(grd * g)), rng_min=0.0,
                         rng_max=radius, rad_splash=splash, total_tick=ticks, delay_tick=delay,
                         hit_tick=hit, bounce_dist=0.0,
                         mod_dmg=round(mdmg + 0.1 * (lv - 1), 2) if mdmg else 0.0,
                         mod_spd_move=round(mspd + 0.05 * (lv - 1), 2) if mspd else 0.0,
                         summon_ttype=0, train_time_sec_=1800 if ttype != 51 else 1200))
        res.append(dict(ttype=ttype, tlevel=lv, sid_name="Spell_Name_%d" % ttype,
                        sid_info="Spell_Info_%d" % ttype, sid_warn_lv="", sid_warn_pre="",
                        ccbi="Spell/S%d.ccbi" % ttype, icon="Spell/icon_%d_%d.png" % (ttype, lv),
                        icon_big="Spell/icon_big_%d_%d.png" % (ttype, lv),
                        icon_big_ccbi="Spell/icon_big_%d.ccbi" % ttype,
                        ani_delay="Spell/S%d_delay.ccbi" % ttype, ani_active="Spell/S%d_active.ccbi" % ttype,
                        ani_remove="", rtype=0, snd_select="None", snd_shoot="snd_s%d_cast" % ttype,
                        snd_hit="snd_s%d_hit" % ttype))
    return rows, res


# ---- the global row --------------------------------------------------------

GLOBAL = dict(
    type=0, version=1, notice_version=1,
    gem_cost_1m=1, gem_cost_1h=20, gem_cost_1d=260, gem_cost_1w=1000,
    gem_cost_100r=1, gem_cost_1000r=5, gem_cost_10000r=25, gem_cost_100000r=125,
    gem_cost_1000000r=600, gem_cost_10000000r=3000,
    obstacle_respawn_time=28800, obstacle_count_max=40,
    prob_exp=50, prob_gem_1=40, prob_gem_2=25, prob_gem_3=15, prob_gem_4=10, prob_gem_5=5,
    drop_exp=5, tomb_mana=30,
    protection_newbie_exp=300, shield_newbie_time=259200,
    shield_small_percentage=40, shield_small_time=43200,
    shield_large_percentage=90, shield_large_time=57600, shield_bot_time=3600,
    init_gold=1000, init_mana=1000, init_gem=500, init_payment_bonus=1.0,
    loot_ratio_mine=0.5, loot_ratio_depot=0.2, loot_ratio_townhouse=0.2, loot_cap_depot=200000,
    comeback_noti_small_time=86400, comeback_noti_medium_time=259200,
    comeback_noti_large_time=604800,
    cancel_train_penalty=0.5, cancel_build_penalty=0.5, cancel_spell_penalty=0.5,
    cancel_research_penalty=0.5,
    time_afk=300, time_battle_ready=30, time_battle=180,
    zoom_init=1.6, time_zoom_init_in=1.5, zoom_default=1.0, zoom_max=1.5, zoom_ex=1.8,
    time_zoom_ex_out=0.3, zoom_sensi=0.004, time_select_confirm=0.15,
    pixel_sensi_move=10, pixel_friction_per_sec=5, pixel_scroll_limit=2, pixel_select_tolerance=20,
    bgm_village="Sound/bgm_village.mp3", bgm_find_match="Sound/bgm_find_match.mp3",
    bgm_atk="Sound/bgm_attack.mp3", bgm_defense="Sound/bgm_defense.mp3",
    bgm_win="Sound/bgm_win.mp3", bgm_lose="Sound/bgm_lose.mp3",
    bgm_talk_peace="Sound/bgm_talk_peace.mp3", bgm_talk_threat="Sound/bgm_talk_threat.mp3",
    snd_ui_ci_splash="snd_ui_ci_splash", snd_ui_loading="snd_ui_loading",
    snd_ui_button_click="snd_ui_button_click", snd_ui_button_error="snd_ui_button_error",
    snd_ui_popup_close="snd_ui_popup_close", snd_ui_achievement_done="snd_ui_achievement_done",
    snd_ui_level_up="snd_ui_level_up", snd_ui_tournament_win="snd_ui_tournament_win",
    snd_ui_gem_get="snd_ui_gem_get", snd_ui_win_1="snd_ui_win_1", snd_ui_win_2="snd_ui_win_2",
    snd_ui_win_3="snd_ui_win_3", snd_ui_finish_train="snd_ui_finish_train",
    snd_ui_finish_summon="snd_ui_finish_summon", snd_ui_talk="snd_ui_talk",
    snd_select_guild="snd_select_guild",
    guild_create_cost=40000, guild_member_max=50, guild_troop_request_cooltime=1200,
    guild_board_refresh=30,
    guild_crown_1_10=0.5, guild_crown_11_20=0.25, guild_crown_21_30=0.12,
    guild_crown_31_40=0.1, guild_crown_41_50=0.03,
    crown_diff_mod=30, crown_diff_plus=1.0, crown_diff_m20=0.8, crown_diff_m40=0.6,
    crown_diff_m60=0.4, crown_diff_m80=0.2, crown_diff_m100=0.05,
    path_cost_wall=20, path_rad_search=10, path_rad_search_rate=1.5,
    match_exp_rate=0.2, match_exp_mod=5,
    tour_guild_1=1000, tour_guild_2=500, tour_guild_3=250,
    tour_friend_1=100, tour_friend_2=50, tour_friend_3=25, tour_friend_mod=1.0,
    effect_hit_gold="Effect/hit_gold.ccbi", effect_hit_mana="Effect/hit_mana.ccbi",
    effect_hit_count_max=10, effect_hit_limit=100,
    effect_get_1=1, effect_get_2=3, effect_get_3=5, effect_get_4=10,
    effect_destroy="Effect/destroy_building.ccbi", effect_die="Effect/troop_die.ccbi",
    invite_limit=30, invite_reward=5, invite_cooltime=86400,
    count_gift_gem=2, limit_gift_gem=10, cooltime_gift_troop=3600, cooltime_friend_invade=21600,
    limit_receive_gem=20, limit_receive_troop=5, limit_receive_friend_invade=3,
    url_event_win_1="http://event.tidecrest.example/win1", url_event_win_2="None",
    url_event_win_3="None",
    pay_var=1, tip_max=12,
)

TIPS = [
    ("성벽으로 방어 건물을 감싸면 적의 발을 묶을 수 있습니다.", "Walls around your defences slow attackers down."),
    ("저장소를 마을 안쪽에 두면 약탈을 줄일 수 있습니다.", "Storages deep inside your village are harder to loot."),
    ("거인은 방어 건물을 먼저 노립니다.", "Giants go for defences first."),
    ("고블린은 자원 건물을 먼저 노립니다.", "Goblins go for resources first."),
    ("폭탄병은 성벽을 부수는 데 뛰어납니다.", "Wall breakers are great at opening walls."),
    ("대공포는 공중 유닛을 막는 데 꼭 필요합니다.", "Air defences keep flying troops away."),
    ("치유 마법은 병력을 되살립니다.", "The healing spell keeps your troops alive."),
    ("분노 마법은 병력을 빠르고 강하게 만듭니다.", "Rage makes troops faster and stronger."),
    ("파괴율 50%를 넘기면 별을 얻습니다.", "Destroy half of a village to earn a star."),
    ("방패가 있는 동안에는 공격받지 않습니다.", "Nobody can attack you while a shield lasts."),
    ("클랜에 가입하면 병력을 지원받을 수 있습니다.", "Join a clan to receive donated troops."),
    ("연구소에서 병력을 더 강하게 만드세요.", "Research in the laboratory makes troops stronger."),
]


def exp_rows():
    rows = []
    total = 0
    for lv in range(1, PLAYER_LEVEL_MAX + 1):
        rows.append(dict(level=lv, exp=total, gem=min(100, 2 * lv) if lv > 1 else 0))
        total += 30 * lv if lv < 10 else 50 * lv + (lv - 10) ** 2 * 5
    return rows


def townhouse_rows():
    rows = []
    for th in range(1, TOWN_HALL_MAX + 1):
        for (btype, kind, ko, en, levels, size, body, first_th, counts) in BUILDINGS:
            if counts is None:
                continue
            rows.append(dict(blevel=th, btype=btype, count=counts[th - 1]))
    return rows


ACHIEVEMENTS = [
    # aid, atype, btype, ko, en, counts
    (1, 0, 0, "성장하는 대장", "Rising Chief", [10, 30, 60]),
    (2, 1, 10, "마을 발전", "Bigger and Better", [4, 7, 10]),
    (3, 2, 10, "마을회관 파괴자", "Town Hall Breaker", [10, 100, 1000]),
    (4, 3, 0, "청소부", "Clean Sweep", [5, 50, 500]),
    (5, 4, 0, "왕관 수집가", "Crown Collector", [250, 1000, 2500]),
    (6, 5, 0, "정복자", "Conqueror", [25, 250, 2500]),
    (7, 6, 0, "철벽 수비", "Unbreakable", [10, 250, 5000]),
    (8, 7, 0, "골드 약탈자", "Gold Grab", [20000, 1000000, 100000000]),
    (9, 8, 0, "마나 약탈자", "Mana Grab", [20000, 1000000, 100000000]),
    (10, 11, 0, "든든한 지원군", "Friend in Need", [100, 5000, 25000]),
    (11, 12, 0, "모험가", "Adventurer", [15, 45, 60]),
    (12, 13, 0, "완벽주의자", "Perfectionist", [5, 50, 250]),
    (13, 14, 0, "복수의 화신", "Avenger", [5, 25, 100]),
]


ACHIEVEMENT_DESC = {
    0: ("레벨 {cnt} 달성", "Reach level {cnt}"),
    1: ("마을회관을 레벨 {cnt}까지 업그레이드", "Upgrade the town hall to level {cnt}"),
    2: ("마을회관 {cnt}개 파괴", "Destroy {cnt} town halls"),
    3: ("장애물 {cnt}개 제거", "Clear {cnt} obstacles"),
    4: ("왕관 {cnt}개 모으기", "Collect {cnt} crowns"),
    5: ("공격에서 {cnt}번 승리", "Win {cnt} attacks"),
    6: ("방어에서 {cnt}번 승리", "Win {cnt} defences"),
    7: ("골드 {cnt} 약탈", "Loot {cnt} gold"),
    8: ("마나 {cnt} 약탈", "Loot {cnt} mana"),
    11: ("클랜원에게 병력 {cnt} 지원", "Donate {cnt} troops to your clan"),
    12: ("모험에서 왕관 {cnt}개 획득", "Earn {cnt} crowns in the campaign"),
    13: ("완벽한 승리 {cnt}번", "Win {cnt} perfect victories"),
    14: ("복수전에서 {cnt}번 승리", "Win {cnt} revenge battles"),
}


def achievement_rows():
    rows = []
    for prio, (aid, atype, btype, ko, en, counts) in enumerate(ACHIEVEMENTS, 1):
        name = text("Achievement_Name_%d" % aid, ko, en)
        desc = text("Achievement_Desc_%d" % aid, *ACHIEVEMENT_DESC[atype])
        for lv, count in enumerate(counts, 1):
            rows.append(dict(aid=aid, alevel=lv, atype=atype, btype=btype, count=count,
                             exp=10 * lv * lv, gem=5 * lv * lv, priority=prio,
                             sid_name=name, sid_desc=desc))
    return rows


def shop_rows():
    rows = []
    gid = 1
    gem_packs = [(80, 1200), (500, 5900), (1200, 11900), (2500, 23900), (6500, 59000), (14000, 119000)]
    for i, (gems, won) in enumerate(gem_packs):
        sid = text("Shop_Name_Gem_%d" % (i + 1), "보석 %d개" % gems, "%d gems" % gems)
        rows.append(dict(gid=gid, category=0, gtype=0, btype=0, pos_x=i // 2, pos_y=i % 2,
                         sid_name=sid, sid_info=sid, icon="Shop/gem_%d.png" % (i + 1), gem=gems,
                         dollar=int(won / 1100), won=won))
        gid += 1
    for i, (gtype, res_ko, res_en, pct) in enumerate([(2, "골드", "gold", 10), (3, "골드", "gold", 50),
                                                       (4, "골드", "gold", 100), (5, "마나", "mana", 10),
                                                       (6, "마나", "mana", 50), (7, "마나", "mana", 100)]):
        sid = text("Shop_Name_Res_%d" % gtype, "%s %d%%" % (res_ko, pct), "%d%% %s" % (pct, res_en))
        rows.append(dict(gid=gid, category=1, gtype=gtype, btype=0, pos_x=i // 2, pos_y=i % 2,
                         sid_name=sid, sid_info=sid, icon="Shop/%s_%d.png" % (res_en, pct), gem=0,
                         dollar=0, won=0))
        gid += 1
    for i, (gtype, days, gem) in enumerate([(8, 1, 100), (9, 2, 150), (10, 7, 250)]):
        sid = text("Shop_Name_Shield_%d" % days, "%d일 방패" % days, "%d-day shield" % days)
        rows.append(dict(gid=gid, category=5, gtype=gtype, btype=0, pos_x=i, pos_y=0,
                         sid_name=sid, sid_info=sid, icon="Shop/shield_%d.png" % days, gem=gem,
                         dollar=0, won=0))
        gid += 1
    gid = 100
    category_of = {"goldmine": 1, "goldstorage": 1, "manamine": 1, "manastorage": 1, "builderhut": 1,
                   "troopcamp": 2, "barracks": 2, "laboratory": 2, "spellfactory": 2, "clancamp": 2,
                   "wall": 3, "cannon": 3, "archertower": 3, "mortar": 3, "airdefense": 3,
                   "wizardtower": 3, "tesla": 3, "crossbow": 3, "bomb": 3, "giantbomb": 3,
                   "airbomb": 3, "poisontrap": 3, "decoration": 4}
    slot = {}
    for (btype, kind, ko, en, levels, size, body, first_th, counts) in BUILDINGS:
        cat = category_of.get(kind)
        if cat is None or btype in (200, 201):
            continue
        n = slot.get(cat, 0)
        slot[cat] = n + 1
        rows.append(dict(gid=gid, category=cat, gtype=1, btype=btype, pos_x=n // 2, pos_y=n % 2,
                         sid_name="Building_Name_%d" % btype, sid_info="Building_Info_%d" % btype,
                         icon="Building/icon_%d.png" % btype, gem=0, dollar=0, won=0))
        gid += 1
    # Tab 1 holds the resource packs after its buildings, each item in a cell of its own.
    packs = [r for r in rows if r["category"] == 1 and r["gtype"] != 1]
    for n, row in enumerate(packs, start=slot.get(1, 0)):
        row["pos_x"], row["pos_y"] = n // 2, n % 2
    # The tutorial's first building, the cannon, is item 121: the item that
    # had that id takes the cannon's.
    by_btype = {r["btype"]: r for r in rows if r["gtype"] == 1}
    by_btype[120]["gid"], by_btype[15040]["gid"] = 121, by_btype[120]["gid"]
    # The base the tutorial builds next: the second builder's hut, the mana
    # collector, both storages (tab 1) and the barracks (tab 2), under ids no
    # other item has.
    for btype, gid in ((60, 51), (40, 41), (50, 42), (30, 32), (80, 71)):
        by_btype[btype]["gid"] = gid
    rows.sort(key=lambda r: r["gid"])
    return rows


def event_rows():
    base = 1767225600  # 2026-01-01 00:00 UTC
    day = 86400
    events = [
        (1, 1, 1, "", 0.5, 0.5, 0.0, 0.0, 0.0, 1, 0, 7),
        (2, 2, 1, "", 0.0, 0.0, 0.2, 0.0, 0.0, 2, 7, 14),
        (3, 3, 1, "cn_brx", 0.0, 0.0, 0.0, 0.0, 0.3, 3, 14, 21),
        (4, 6, 0, "cn_brx;google", 0.0, 0.0, 0.0, 0.25, 0.0, 4, 21, 28),
        (5, 1, 1, "", 1.0, 0.0, 0.0, 0.0, 0.0, 5, 28, 31),
    ]
    rows = []
    for (eid, etype, banner, billing, lg, lm, su, sg, bg, prio, start, end) in events:
        show = base + (start - 2) * day
        begin = base + start * day
        finish = base + end * day
        rows.append(dict(event_id=eid, event_type=etype, show_banner=banner, platform_billing=billing,
                         img_src="Event/event_%d.png" % eid,
                         img_href="http://event.tidecrest.example/%d" % eid,
                         show_begin=_date(show), event_begin=_date(begin), event_end=_date(finish),
                         loot_gold=lg, loot_mana=lm, sale_upgrade=su, sale_gem=sg, bonus_gem=bg,
                         priority=prio, periodical=0,
                         gcm1_ko="이벤트가 시작되었습니다!", gcm2_ko="", gcm3_ko="",
                         gcm1_en="An event has started!", gcm2_en="", gcm3_en="",
                         gcm1_ja="", gcm2_ja="", gcm3_ja="",
                         show_begin_=show, event_begin_=begin, event_end_=finish, on_event_=1))
    return rows


def _date(unix):
    import datetime
    return datetime.datetime.fromtimestamp(unix, datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")


def singleplay_rows():
    rows = []
    for sid in range(1, 21):
        boss = sid % 5 == 0
        rows.append(dict(singleplay_id=sid, uid=1000 + sid, gold=500 * sid * sid, mana=500 * sid * sid,
                         gem=10 if boss else (sid // 3 + 1), is_boss=1 if boss else 0,
                         cooltime=28800 if boss else 0,
                         prob_gem_0=50, prob_gem_1=30, prob_gem_2=15, prob_gem_3=4, prob_gem_10=1))
    return rows


def guildsymbol_rows():
    return [dict(id=i, image="Guild/symbol_%02d.png" % i, icon="Guild/symbol_icon_%02d.png" % i)
            for i in range(1, 25)]


def string_rows():
    rows = []
    with open(os.path.join(HERE, "strings.tsv"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines[1:]:
        if not line.strip():
            continue
        sid, ko, en = line.split("\t")
        STRINGS[sid] = (ko, en)
    for i, (ko, en) in enumerate(TIPS, 1):
        STRINGS["LoadingTip_%03d" % i] = (ko, en)
    for sid in sorted(STRINGS):
        ko, en = STRINGS[sid]
        rows.append(dict(sid=sid, ko=ko, en=en, sc="", tc="", ja=""))
    return rows


def row_layouts():
    """Field order and types of every row record, read from the C++ header."""
    header = open(os.path.join(HERE, "..", "logic", "tables", "QvTableRows.h"), encoding="utf-8").read()
    layouts = {}
    for m in re.finditer(r"struct (st\w+) \{(.*?)\n\};", header, re.S):
        fields = re.findall(r"^    (int8_t|int16_t|int32_t|float|std::string) (\w+)", m.group(2), re.M)
        if fields:
            layouts[m.group(1)] = fields
    return layouts


LIMITS = {"int8_t": 1 << 7, "int16_t": 1 << 15, "int32_t": 1 << 31}
ROW_TYPES = {
    "achievement": "stAchievementTable", "building": "stBuildingTable",
    "building_res": "stBuilding_ResTable", "exp": "stExpTable", "global": "stGlobalTable",
    "shop": "stShopTable", "spell_res": "stSpell_ResTable", "spell": "stSpellTable",
    "string": "stStringTable", "townhouse": "stTownHouseTable", "troop_res": "stTroop_ResTable",
    "troop": "stTroopTable", "guildsymbol": "stGuildSymbolTable", "proj_res": "stProj_ResTable",
    "singleplay": "stSinglePlayTable", "event": "stEventTable",
}


def complete(name, row, layout):
    """Every key of the row type in field order; values checked against their widths."""
    known = {key for _, key in layout}
    unknown = set(row) - known
    assert not unknown, (name, unknown)
    out = {}
    for ctype, key in layout:
        value = row.get(key)
        if ctype == "std::string":
            value = "" if value is None else value
            assert isinstance(value, str), (name, key, value)
        elif ctype == "float":
            value = 0.0 if value is None else float(value)
        else:
            value = 0 if value is None else value
            assert isinstance(value, int) and -LIMITS[ctype] <= value < LIMITS[ctype], (name, key, value)
        out[key] = value
    return out


def main():
    buildings, building_res = [], []
    for (btype, kind, ko, en, levels, size, body, first_th, counts) in BUILDINGS:
        buildings += building_rows(btype, kind, levels, size, body, first_th)
        building_res += building_res_rows(btype, kind, ko, en, levels)
    troops, troop_res = [], []
    for t in TROOPS:
        rows, res = troop_rows(t)
        troops += rows
        troop_res += res
    spells, spell_res = [], []
    for s in SPELLS:
        rows, res = spell_rows(s)
        spells += rows
        spell_res += res
    proj = [dict(pid=pid, ccbi="Projectile/%s.ccbi" % name,
                 ccbi_effect_shoot="Projectile/%s_shoot.ccbi" % name,
                 ccbi_effect_destroy="Projectile/%s_hit.ccbi" % name, snd_hit="snd_%s_hit" % name)
            for pid, name in PROJECTILES]
    achievements = achievement_rows()
    shop = shop_rows()
    tables = [
        ("achievement", 3, achievements),
        ("building", 13, buildings),
        ("building_res", 12, building_res),
        ("exp", 2, exp_rows()),
        ("global", 8, [GLOBAL]),
        ("shop", 7, shop),
        ("spell_res", 4, spell_res),
        ("spell", 4, spells),
        ("townhouse", 6, townhouse_rows()),
        ("troop_res", 10, troop_res),
        ("troop", 9, troops),
        ("guildsymbol", 1, guildsymbol_rows()),
        ("proj_res", 3, proj),
        ("singleplay", 2, singleplay_rows()),
        ("event", 14, event_rows()),
    ]
    tables.append(("string", 24, string_rows()))  # last: the other tables add their texts
    layouts = row_layouts()
    out = ["["]
    for name, version, rows in tables:
        out.append('{"name": "%s", "version": %d, "data": [' % (name, version))
        layout = layouts[ROW_TYPES[name]]
        for j, row in enumerate(rows):
            row = complete(name, row, layout)
            out.append(json.dumps(row, ensure_ascii=False, separators=(", ", ": ")) +
                       ("," if j + 1 < len(rows) else ""))
        out.append("]},")
    # The version table: every table's version, and a total that changes with
    # any of them (their sum).
    total = sum(version for _, version, _ in tables)
    out.append('{"name": "version", "version": %d, "data": [' % total)
    for i, (name, version, _) in enumerate(tables):
        out.append('{"id": "%s", "version": %d}' % (name, version) + ("," if i + 1 < len(tables) else ""))
    out.append("]}")
    out.append("]")
    with open(os.path.join(HERE, "Table.json"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
