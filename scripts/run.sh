#!/usr/bin/env bash
# The main job: installs what is missing, builds the optimised tree, starts
# the local game server on a fresh state in a temporary folder, plays a new
# player's first session headless through the client runner, prints its
# story and stops the server.
#   bash scripts/run.sh              the session
#   bash scripts/run.sh battle ARGS  the battle runner with those arguments
#                                    (none: the sample base attacked by the sample army)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >&2
if [ "${1:-}" = battle ]; then
  shift
  exec build/release/tools/battle_runner "$@"
fi
exec python3 scripts/play_session.py build/release
