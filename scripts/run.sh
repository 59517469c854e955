#!/usr/bin/env bash
# The main job: installs what is missing, builds the optimised tree and runs
# the battle runner with the given arguments (none: the bundled sample base
# attacked by the bundled sample army).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >&2
exec build/release/tools/battle_runner "$@"
