#!/usr/bin/env python3
"""Plays a new player's first session against the local game server and tells its story.

Usage: play_session.py BUILD_DIR

Starts devserver/devserver.py on a fresh game state in a temporary folder
(the battle runner of the build re-running every battle), runs the build's
client runner headless with the Java side's stand-ins (a new store-channel
member), playing tools/client_runner/sessions/first_session.json, prints the
story (scenes, dialogs, the battles as the client reported them, the attack
as the server's re-run saw it, each campaign stage's record re-run by the
battle runner on the stage's base, the replay, the final player state) and
stops the server. Exit code 0 when the session played through and every
re-run agreed with the client; 1 otherwise.
"""

import json
import os
import subprocess
import sys
import tempfile
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SESSION = os.path.join(ROOT, "tools", "client_runner", "sessions", "first_session.json")
MEMBER = "M1"
# The requests the story tells of, with the parameters it shows.
ASKED = {"cn_brx_request_id.php": ("brx_id",), "cn_brx_request_login.php": ("id",),
         "tutorial_step_up.php": ("step",), "set_nickname.php": ("nick",), "find_target.php": (),
         "combat_start.php": ("target",), "singleplay_find_target.php": ("singleplay_id",),
         "achievement.php": ("type",), "achievement_complete.php": ("aid", "alevel")}


def control(port, command):
    with urllib.request.urlopen("http://127.0.0.1:%d/_control/%s" % (port, command), timeout=10) as answer:
        return json.loads(answer.read().decode())


def story_line(line):
    """The runner's line as the story tells it, or None for a line left out."""
    time, _, rest = line.partition(" ")
    kinds = (("scene ", "scene"), ("dialog ", "dialog"), ("battle end ", "battle"), ("replay end ", "replay"),
             ("read ", "reads"), ("enter ", "types"))
    for prefix, label in kinds:
        if rest.startswith(prefix):
            text = rest[len(prefix):]
            if label == "battle":
                text = text.split(" record=", 1)[0]
            return "%9s s  %-7s %s" % (time, label, text)
    words = rest.split(" ")
    if rest.startswith("request POST ") and words[2] in ASKED:
        shown = [p for p in (words[3] if len(words) > 3 else "").split("&") if p.split("=")[0] in ASKED[words[2]]]
        return "%9s s  %-7s %s %s" % (time, "asks", words[2], " ".join(shown))
    return None


def outcome(o):
    return "stars %s, destruction %s%%, destroyed %s, loot from storages %s, from mines %s" % (
        o["stars"], o["destruction"], ",".join(map(str, o["destroyed"])), ",".join(map(str, o["steal_depot"])),
        " ".join("(%d,%d,%d)" % tuple(m) for m in o["steal_mine"]) or "none")


STAGE_COMPARED = ("stars", "destruction", "destroyed", "steal_depot")


def battle_fields(line):
    """The key=value words of a runner's "battle end" line."""
    return dict(word.split("=", 1) for word in line.split(" ") if "=" in word)


def stage_battles(lines):
    """(stage id, "battle end" line) of every campaign battle the client reported."""
    found, stage = [], None
    for line in lines:
        words = line.split(" ")
        if len(words) > 3 and words[1:3] == ["request", "POST"]:
            if words[3] == "singleplay_find_target.php":
                stage = int(battle_fields(words[4].replace("&", " ")).get("singleplay_id", "0"))
            elif words[3] in ("find_target.php", "combat_start.php", "quill_combat_start.php"):
                stage = None
        elif len(words) > 2 and words[1:3] == ["battle", "end"] and stage is not None:
            found.append((stage, line))
    return found


def stage_rerun(port, battles, folder, stage, record):
    """The battle runner's outcome of the record on the stage's base, with the campaign's loot rules."""
    base_file, record_file = os.path.join(folder, "stage.json"), os.path.join(folder, "stage.txt")
    with open(base_file, "w", encoding="utf-8") as f:
        json.dump(control(port, "battle_base?singleplay_id=%d" % stage), f)
    with open(record_file, "w", encoding="utf-8") as f:
        f.write(record)
    done = subprocess.run([battles, "--campaign", "--base", base_file, "--replay", record_file],
                          capture_output=True, text=True)
    printed = dict(line.split(": ", 1) for line in done.stdout.splitlines() if ": " in line)
    return {"stars": printed.get("stars"), "destruction": printed.get("destruction", "").split("%", 1)[0],
            "destroyed": printed.get("destroyed"), "steal_depot": printed.get("steal_depot"),
            "error": done.stderr.strip() if done.returncode != 0 else None}


def stage_outcome(o):
    if o.get("error"):
        return o["error"]
    return "stars %s, destruction %s%%, destroyed %s, loot from storages %s" % (
        o["stars"], o["destruction"], o["destroyed"] or "none", o["steal_depot"])


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    build = os.path.abspath(argv[1])
    runner = os.path.join(build, "tools", "client_runner")
    battles = os.path.join(build, "tools", "battle_runner")
    with tempfile.TemporaryDirectory(prefix="tidecrest_session_") as folder:
        server = subprocess.Popen([sys.executable, os.path.join(ROOT, "devserver", "devserver.py"), "--port", "0",
                                   "--state", os.path.join(folder, "state"), "--battle-runner", battles,
                                   "--watch-stdin"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            port = int(server.stdout.readline().split()[1])
            print("A new player's first session: store-channel member %s, a local game server on a fresh state "
                  "(port %d, %s)" % (MEMBER, port, folder))
            played = subprocess.run([runner, "--server", "http://127.0.0.1:%d/velk/" % port, "--data",
                                     os.path.join(folder, "data"), "--jvm", "--member", MEMBER, "--token", "T1",
                                     "--server-clock", "--script", SESSION], capture_output=True, text=True)
            lines = played.stdout.splitlines()
            for line in lines:
                told = story_line(line)
                if told:
                    print(told)
            if played.returncode != 0:
                print("The client runner failed (exit code %d):\n%s" % (played.returncode, played.stderr.strip()))
                return 1
            checked = control(port, "replay?cid=1")
            print("\nThe attack (battle 1):")
            print("  as the client reported it:      " + outcome(checked["reported"]))
            if "error" in checked["rerun"]:
                print("  as the server's re-run saw it:  " + checked["rerun"]["error"])
            else:
                print("  as the server's re-run saw it:  " + outcome(checked["rerun"]))
            print("  " + ("the re-run agrees" if not checked["mismatch"] else
                          "the re-run differs in " + ", ".join(checked["mismatch"])))
            member = control(port, "member?brx_id=" + MEMBER)
            with urllib.request.urlopen("http://127.0.0.1:%d/velk/get_user_data.php" % port,
                                        ("session=" + member["session"]).encode(), timeout=10) as answer:
                data = json.loads(answer.read().decode())
            print("\nThe campaign: the server kept the stars %s and counts %s campaign stars" % (
                json.dumps(data["singleplay"]), data["record"]["get_star_single"]))
            agreed = True
            for stage, end in stage_battles(lines):
                reported = battle_fields(end)
                rerun = stage_rerun(port, battles, folder, stage, reported.get("record", ""))
                print("  stage %d as the client reported it:   %s" % (stage, stage_outcome(reported)))
                print("  stage %d re-run on the stage's base:  %s" % (stage, stage_outcome(rerun)))
                differs = [k for k in STAGE_COMPARED if reported.get(k) != rerun.get(k)]
                print("  " + ("the re-run agrees" if not differs else "the re-run differs in " + ", ".join(differs)))
                agreed = agreed and not differs
            print("\nThe final player state:")
            for line in lines:
                if line.startswith(("player ", "clan ", "home ")):
                    print("  client: " + line)
            user = control(port, "account?session=" + member["session"])["user"]
            print("  server: " + " ".join("%s=%s" % (k, json.dumps(user[k])) for k in (
                "uid", "nick", "tutorial", "exp", "gem", "gold", "mana", "crown", "achievement_level")))
            counted = {k: v for k, v in data["record"].items() if v}
            reached = {a["aid"]: a["alevel"] for a in data["achievement"] if a["alevel"]}
            print("  server: record %s, achievements reached %s" % (json.dumps(counted), json.dumps(reached)))
            return 0 if not checked["mismatch"] and agreed else 1
        finally:
            server.stdin.close()
            server.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
