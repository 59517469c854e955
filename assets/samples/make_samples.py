#!/usr/bin/env python3
"""Writes the sample bases and armies of the battle runner.

    python3 assets/samples/make_samples.py

base.json        a town hall of level 5 with its storages inside a wall ring,
                 mines, collectors, camps and builder's huts outside it,
                 defences inside and outside the ring and traps on the ways in
army.json        an army of 60 for base.json: ground troops, wall breakers and a
                 healer from the west, bombers from the north, a wizard group
                 and a dragon from the east, an iron knight from the south;
                 with a rage, a lightning and a healing spell
base_large.json  the largest base: a 63 x 63 map around a town hall of level 10
                 in two wall rings, with defences inside, between and outside
                 the rings
army_full.json   a full army (180 housing space) for base_large.json

The determinism suite's battles, in determinism/:
walls            a ground push through the wall ring of base.json
air_boss         bombers, dragons and bomb carriers against the defences of
                 base.json with the boss castle in place of the town hall
clan_traps       the attacker's clan troops and spells against base.json with a
                 clan camp whose troops come out to defend
on_time          a few troops that cannot finish the largest base (as it was
                 before it had defences) in time

Building tiles (pos_x, pos_y) are the footprint's corner of greatest x and y;
deploy tiles are character tiles, twice as fine.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

TOWN_HALL, GOLD_MINE, GOLD_STORAGE, MANA_COLLECTOR, MANA_STORAGE = 10, 20, 30, 40, 50
BUILDER_HUT, TROOP_CAMP, BARRACKS, LABORATORY, WALL = 60, 70, 80, 90, 110
CANNON, ARCHER_TOWER, MORTAR, AIR_DEFENSE, WIZARD_TOWER = 120, 130, 140, 150, 160
BOMB, GIANT_BOMB, AIR_BOMB, POISON_TRAP = 15010, 15020, 15030, 15040
CLAN_CAMP, BOSS = 200, 14000
SIZE = {TOWN_HALL: 4, GOLD_MINE: 3, GOLD_STORAGE: 3, MANA_COLLECTOR: 3, MANA_STORAGE: 3,
        BUILDER_HUT: 2, TROOP_CAMP: 5, BARRACKS: 3, LABORATORY: 4, WALL: 1,
        CANNON: 3, ARCHER_TOWER: 3, MORTAR: 3, AIR_DEFENSE: 3, WIZARD_TOWER: 3,
        BOMB: 1, GIANT_BOMB: 2, AIR_BOMB: 1, POISON_TRAP: 1, CLAN_CAMP: 3, BOSS: 4}


class Base:
    def __init__(self, size):
        self.size = size
        self.buildings = []
        self.taken = set()

    def fits(self, btype, x, y, gap):
        s = SIZE[btype]
        if x - s + 1 < 2 or y - s + 1 < 2 or x > self.size - 3 or y > self.size - 3:
            return False
        return all((tx, ty) not in self.taken
                   for tx in range(x - s + 1 - gap, x + 1 + gap)
                   for ty in range(y - s + 1 - gap, y + 1 + gap))

    def add(self, btype, blevel, x, y, **extra):
        s = SIZE[btype]
        assert self.fits(btype, x, y, 0), (btype, x, y)
        for tx in range(x - s + 1, x + 1):
            for ty in range(y - s + 1, y + 1):
                self.taken.add((tx, ty))
        b = {"bid": len(self.buildings) + 1, "btype": btype, "blevel": blevel,
             "pos_x": x, "pos_y": y, "destroy": 0}
        b.update(extra)
        self.buildings.append(b)

    def ring(self, blevel, x0, y0, x1, y1):
        for x in range(x0, x1 + 1):
            for y in range(y0, y1 + 1):
                if x in (x0, x1) or y in (y0, y1):
                    self.add(WALL, blevel, x, y)

    def fill(self, btype, blevel, count, **extra):
        """Places count buildings on the first free spots, row by row, one
        tile apart from everything else."""
        s = SIZE[btype]
        placed = 0
        for y in range(s + 1, self.size - 2):
            for x in range(s + 1, self.size - 2):
                if placed < count and self.fits(btype, x, y, 1):
                    self.add(btype, blevel, x, y, **extra)
                    placed += 1
        assert placed == count, (btype, placed, count)

    def document(self, gold, mana):
        return {"map_size_x": self.size, "map_size_y": self.size, "gold": gold, "mana": mana,
                "buildings": self.buildings}


def small_base():
    b = Base(44)
    b.add(TOWN_HALL, 5, 23, 23)
    b.add(GOLD_STORAGE, 5, 18, 22)
    b.add(GOLD_STORAGE, 5, 27, 22)
    b.add(MANA_STORAGE, 5, 22, 18)
    b.add(MANA_STORAGE, 5, 22, 27)
    b.ring(4, 14, 14, 30, 30)
    for y in (8, 22, 36):
        b.add(GOLD_MINE, 5, 8, y, gold=2000)
        b.add(MANA_COLLECTOR, 5, 37, y, mana=2000)
    b.add(TROOP_CAMP, 3, 24, 8)
    b.add(TROOP_CAMP, 3, 24, 40)
    b.add(BUILDER_HUT, 1, 14, 5)
    b.add(BUILDER_HUT, 1, 31, 40)
    # Defences in the corners inside the ring and on two sides outside it.
    b.add(CANNON, 4, 18, 18)
    b.add(ARCHER_TOWER, 4, 27, 18)
    b.add(MORTAR, 3, 18, 27)
    b.add(WIZARD_TOWER, 2, 27, 27)
    b.add(CANNON, 3, 12, 22)
    b.add(ARCHER_TOWER, 3, 34, 22)
    b.add(AIR_DEFENSE, 2, 23, 11)
    # Traps on the ways in; the air bomb waits for flyers.
    b.add(BOMB, 3, 10, 25)
    b.add(BOMB, 3, 33, 19)
    b.add(BOMB, 3, 16, 24)
    b.add(BOMB, 3, 24, 16)
    b.add(GIANT_BOMB, 2, 22, 35)
    b.add(POISON_TRAP, 2, 12, 19)
    b.add(AIR_BOMB, 2, 34, 26)
    return b.document(40000, 40000)


def boss_base():
    """base.json with the boss castle where the town hall stood."""
    doc = small_base()
    for b in doc["buildings"]:
        if b["btype"] == TOWN_HALL:
            b["btype"], b["blevel"] = BOSS, 2
    return doc


def clan_base():
    """base.json with a clan camp north of the ring and its troops."""
    doc = small_base()
    doc["buildings"].append({"bid": len(doc["buildings"]) + 1, "btype": CLAN_CAMP, "blevel": 2,
                             "pos_x": 19, "pos_y": 11, "destroy": 0})
    doc["clan_army"] = [{"ttype": 1, "tlevel": 3, "count": 4}, {"ttype": 2, "tlevel": 3, "count": 3},
                        {"ttype": 8, "tlevel": 1, "count": 1}]
    return doc


def large_base_walls_only():
    """The largest base as it was before it had defences: the determinism
    suite's on_time battle keeps it."""
    b = Base(63)
    _large_core(b)
    _large_economy(b)
    return b.document(1500000, 1500000)


def large_base():
    b = Base(63)
    _large_core(b)
    # Inside the inner ring: splash and air defence round the storages.
    b.add(MORTAR, 7, 41, 34)
    b.add(WIZARD_TOWER, 7, 41, 41)
    b.add(AIR_DEFENSE, 7, 41, 26)
    b.add(AIR_DEFENSE, 7, 34, 41)
    b.add(WIZARD_TOWER, 7, 26, 41)
    # Between the rings: cannons and archer towers on every side.
    for i, y in enumerate((22, 28, 34, 40, 46)):
        b.add(CANNON if i % 2 == 0 else ARCHER_TOWER, 10, 21, y)
        b.add(ARCHER_TOWER if i % 2 == 0 else CANNON, 10, 46, y)
    b.add(MORTAR, 7, 34, 21)
    b.add(MORTAR, 7, 34, 46)
    # Outside the rings, with the economy.
    b.add(ARCHER_TOWER, 10, 12, 33)
    b.add(ARCHER_TOWER, 10, 53, 33)
    b.add(CANNON, 10, 33, 12)
    b.add(AIR_DEFENSE, 7, 33, 53)
    b.add(WIZARD_TOWER, 7, 12, 12)
    _large_economy(b)
    return b.document(1500000, 1500000)


def _large_core(b):
    b.add(TOWN_HALL, 10, 33, 33)
    b.add(GOLD_STORAGE, 10, 28, 32)
    b.add(GOLD_STORAGE, 10, 38, 32)
    b.add(MANA_STORAGE, 10, 32, 28)
    b.add(MANA_STORAGE, 10, 32, 38)
    b.add(GOLD_STORAGE, 10, 28, 28)
    b.add(MANA_STORAGE, 10, 38, 38)
    b.add(GOLD_STORAGE, 10, 38, 28)
    b.add(MANA_STORAGE, 10, 28, 38)
    b.ring(8, 23, 23, 42, 42)
    b.ring(6, 17, 17, 48, 48)


def _large_economy(b):
    b.fill(GOLD_MINE, 10, 7, gold=50000)
    b.fill(MANA_COLLECTOR, 10, 7, mana=50000)
    b.fill(TROOP_CAMP, 6, 4)
    b.fill(BARRACKS, 8, 4)
    b.fill(LABORATORY, 6, 1)
    b.fill(BUILDER_HUT, 3, 5)


def army(groups):
    return {"deploys": [{"tick": t, "ttype": ttype, "tlevel": tlevel, "x": x, "y": y, "count": n}
                        for (t, ttype, tlevel, x, y, n) in groups]}


def main():
    files = {
        "base.json": small_base(),
        "army.json": army([
            (1, 4, 3, 2, 44, 4),
            (3, 5, 3, 2, 42, 4),
            (5, 1, 3, 2, 40, 20),
            (5, 2, 3, 2, 48, 15),
            (12, 8, 2, 2, 46, 1),
            (30, 3, 3, 44, 2, 8),
            (35, 6, 3, 44, 2, 2),
            (40, 7, 3, 85, 44, 4),
            (50, 9, 2, 85, 44, 1),
            (60, 10, 1, 44, 85, 1),
            # spells: rage over the first troops at the left mine, lightning
            # on the town hall, healing where the rage was
            (30, 53, 2, 12, 44, 1),
            (50, 51, 2, 44, 44, 1),
            (70, 52, 2, 14, 44, 1),
        ]),
        "base_large.json": large_base(),
        "army_full.json": army([
            (1, 4, 6, 1, 60, 6),
            (10, 1, 6, 1, 56, 25),
            (10, 1, 6, 124, 64, 20),
            (20, 2, 6, 1, 66, 20),
            (20, 2, 6, 64, 124, 20),
            (40, 3, 5, 60, 1, 20),
            (60, 7, 5, 124, 60, 5),
            (80, 10, 3, 64, 1, 1),
        ]),
    }
    files.update({
        "determinism/walls.base.json": small_base(),
        "determinism/walls.army.json": army([
            (1, 4, 3, 2, 44, 4),
            (3, 1, 3, 2, 42, 12),
            (6, 2, 3, 2, 46, 10),
            (20, 10, 1, 2, 44, 1),
        ]),
        "determinism/air_boss.base.json": boss_base(),
        "determinism/air_boss.army.json": army([
            (1, 6, 3, 44, 2, 4),
            (10, 9, 2, 85, 44, 2),
            (20, 5, 3, 2, 44, 4),
            (25, 1, 3, 2, 42, 10),
            (40, 6, 3, 44, 85, 2),
        ]),
        "determinism/clan_traps.base.json": clan_base(),
        "determinism/clan_traps.army.json": {"deploys": army([
            (1, 1, 3, 44, 2, 10),
            (4, 2, 3, 44, 2, 8),
            (10, 4, 3, 42, 2, 2),
            (30, 53, 2, 44, 14, 1),
            (45, 51, 2, 38, 24, 1),
            (60, 52, 2, 44, 16, 1),
        ])["deploys"] + [
            {"tick": 15, "ttype": 1, "tlevel": 3, "x": 46, "y": 2, "count": 3, "clan": True},
            {"tick": 16, "ttype": 8, "tlevel": 1, "x": 46, "y": 2, "count": 1, "clan": True},
        ]},
        "determinism/on_time.base.json": large_base_walls_only(),
        "determinism/on_time.army.json": army([
            (1, 1, 1, 1, 60, 2),
            (5, 4, 1, 124, 64, 1),
        ]),
    })
    os.makedirs(os.path.join(HERE, "determinism"), exist_ok=True)
    for name, doc in files.items():
        with open(os.path.join(HERE, name), "w") as f:
            json.dump(doc, f, indent=None, separators=(",", ":"))
            f.write("\n")


if __name__ == "__main__":
    main()
