#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz harness from the project's samples.

Usage: make_seeds.py OUT_DIR BATTLE_RUNNER
OUT_DIR/<harness>/ receives one file per seed.
"""

import glob
import json
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def small_document(document, rows=2):
    """The table document with the first rows of each table."""
    out = []
    for element in document:
        element = dict(element)
        if isinstance(element.get("data"), list):
            element["data"] = element["data"][:rows]
        out.append(element)
    return out


def compact(value):
    return json.dumps(value, separators=(",", ":")).encode()


def main():
    out, runner = sys.argv[1], sys.argv[2]
    seeds = {name: [] for name in
             ("replay_import", "table_document", "battle_files", "server_answer", "table_controller",
              "local_files", "layouts", "sprite_sheets", "tile_maps", "png_pictures", "jpeg_pictures")}
    samples = os.path.join(ROOT, "assets", "samples")
    document = json.loads(read(os.path.join(ROOT, "assets", "Table.json")))
    small = small_document(document)
    version = next(e for e in document if e.get("name") == "version")

    seeds["table_document"].append(compact(small))
    for element in small:
        seeds["table_document"].append(compact([element]))

    bases = sorted(glob.glob(os.path.join(samples, "*base*.json")) +
                   glob.glob(os.path.join(samples, "determinism", "*.base.json")))
    armies = sorted(glob.glob(os.path.join(samples, "army*.json")) +
                    glob.glob(os.path.join(samples, "determinism", "*.army.json")))
    for path in bases:
        seeds["battle_files"].append(b"\x00" + read(path))
    for path in armies:
        seeds["battle_files"].append(b"\x01" + read(path))

    # The records of the sample battles, as the runner writes them.
    for army in armies:
        base = army.replace(".army.json", ".base.json")
        if not os.path.exists(base):
            base = os.path.join(samples, "base.json")
        result = subprocess.run([runner, "--base", base, "--army", army], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            if line.startswith("replay: "):
                seeds["replay_import"].append(line[len("replay: "):].encode())

    answers = [read(p) for p in sorted(glob.glob(os.path.join(ROOT, "core", "testdata", "*.json")))]
    for answer in answers + [compact(small[:3])]:
        seeds["server_answer"].append(b"\x00" + answer)
        seeds["server_answer"].append(b"\x08" + answer)
        seeds["local_files"].append(answer)

    seeds["table_controller"] += [
        b"\x00" + compact(small),
        b"\x01" + compact({"error": 0, "version": version["version"]}),
        b"\x02" + compact([version]),
        b"\x03" + compact(small[:4] + [version]),
    ]

    assets = os.path.join(ROOT, "assets")
    packaged = lambda pattern: sorted(glob.glob(os.path.join(assets, "**", pattern), recursive=True))
    fixtures = lambda pattern: sorted(glob.glob(os.path.join(ROOT, "engine", "testdata", pattern)))
    seeds["layouts"] += [read(p) for p in packaged("*.ccbi")]
    seeds["sprite_sheets"] += [read(p) for p in packaged("*.plist") + fixtures("*.plist")]
    seeds["tile_maps"] += [read(p) for p in packaged("*.tmx") + fixtures("*.tmx")]
    # The packaged pictures of each colour type and size, and the engine's
    # test pictures; no JPEG is packaged, the engine's are the downloads'.
    pngs = {}
    for path in packaged("*.png") + fixtures("*.png"):
        picture = read(path)
        if len(picture) < 26 or not picture.startswith(b"\x89PNG"):
            continue
        kind = (picture[24], picture[25])  # bit depth, colour type
        pngs.setdefault(kind, []).append(picture)
    for kind in sorted(pngs):
        by_size = sorted(pngs[kind], key=len)
        seeds["png_pictures"] += [by_size[0], by_size[len(by_size) // 2], by_size[-1]]
    seeds["jpeg_pictures"] += [read(p) for p in fixtures("*.jpg")]
    # And packaged pictures as JPEGs of each kind cjpeg writes, where the
    # tools are at hand.
    sources = [p for p in packaged("*.png") if os.path.basename(p) in ("ui.png", "arrow.png", "ground.png")]
    for source in sources:
        for options in ([], ["-progressive"], ["-grayscale"], ["-quality", "20", "-sample", "1x1"],
                        ["-optimize", "-restart", "1"]):
            try:
                ppm = subprocess.run(["convert", source, "ppm:-"], capture_output=True, check=True).stdout
                jpeg = subprocess.run(["cjpeg"] + options, input=ppm, capture_output=True, check=True).stdout
            except (OSError, subprocess.CalledProcessError):
                continue
            seeds["jpeg_pictures"].append(jpeg)

    for name, items in seeds.items():
        folder = os.path.join(out, name)
        os.makedirs(folder, exist_ok=True)
        for i, data in enumerate(items):
            with open(os.path.join(folder, "seed_%03d" % i), "wb") as f:
                f.write(data)
        print("%s: %d seeds" % (name, len(items)))


if __name__ == "__main__":
    main()
