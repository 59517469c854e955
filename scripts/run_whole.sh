#!/usr/bin/env bash
# Runs every GoogleTest program of a build whole: all its tests in one
# process, each program from a fresh temporary folder and with the environment
# CTest gives its tests, several programs at once. Any further arguments go to
# every program (e.g. --gtest_shuffle --gtest_random_seed=7). Fails with the
# names of the programs that failed, after their output.
#
#   bash scripts/run_whole.sh BUILD_DIR [GTEST_ARGUMENTS...]
#   JOBS=4 bash scripts/run_whole.sh build/test    # at most 4 at once (default: processor count)
set -euo pipefail
if [ $# -lt 1 ] || [ ! -f "$1/CTestTestfile.cmake" ]; then
  echo "usage: $0 BUILD_DIR [GTEST_ARGUMENTS...]  (a build with tests)" >&2
  exit 2
fi
build=$1
shift
jobs=${JOBS:-$(nproc)}
# A program may run long, but never hangs the test command.
limit=${WHOLE_TIMEOUT:-1800}

# One line per program, tab-separated: the program, then its environment.
programs=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
seen = {}
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    if not any(a.startswith("--gtest_filter=") for a in command[1:]):
        continue
    env = [p["value"] for p in test.get("properties", []) if p["name"] == "ENVIRONMENT"]
    seen.setdefault(command[0], env[0] if env else [])
for program, env in seen.items():
    print("\t".join([program] + env))
')
if [ -z "$programs" ]; then
  echo "$0: no GoogleTest programs in $build" >&2
  exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_one() {
  local program=$1 log=$2
  shift 2
  local -a env=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    env+=("$1")
    shift
  done
  shift
  local folder
  folder=$(mktemp -d)
  local status=0 start=$SECONDS
  (cd "$folder" && env "${env[@]}" timeout "$limit" "$program" "$@") >"$log" 2>&1 || status=$?
  rm -rf "$folder"
  echo "$((SECONDS - start))" >"$log.seconds"
  echo "$status" >"$log.status"
}

count=0
while IFS=$'\t' read -r -a fields; do
  program=${fields[0]}
  name=$(basename "$program")
  run_one "$program" "$logs/$count.$name" "${fields[@]:1}" -- "$@" &
  count=$((count + 1))
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
done <<<"$programs"
wait

failed=()
times=()
for status in "$logs"/*.status; do
  log=${status%.status}
  name=${log##*/}
  name=${name#*.}
  times+=("$name $(cat "$log.seconds")s")
  if [ "$(cat "$status")" != 0 ]; then
    echo "---- $name (exit $(cat "$status")), run whole: its failures, then the end of its output"
    grep -m 1 "Randomizing tests' orders with a seed of" "$log" || true
    grep -A 15 ": Failure$" "$log" | head -n 200 || true
    echo "...."
    tail -n 40 "$log"
    failed+=("$name")
  fi
done
echo "Seconds per program: ${times[*]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed run whole from a temporary folder: ${failed[*]}" >&2
  exit 1
fi
echo "All $count test programs passed run whole from a temporary folder."
