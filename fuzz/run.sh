#!/usr/bin/env bash
# Builds the fuzz harnesses with clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for SECONDS, a few at a time.
#
#   fuzz/run.sh [SECONDS] [HARNESS...]
#
# SECONDS defaults to 60; without harness names all run. FUZZ_PARALLEL sets
# how many run at once (default 3). Corpora grow under build/fuzz/corpus/,
# starting from seeds made from the samples; crashing inputs land in
# build/fuzz/findings/<harness>/, and each run's log in build/fuzz/logs/.
# Installs clang and its libFuzzer runtime when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
parallel=${FUZZ_PARALLEL:-3}

bash scripts/setup.sh clang libclang-rt-14-dev

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzzers battle_runner

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=(replay_import table_document battle_files server_answer table_controller local_files
             layouts sprite_sheets tile_maps png_pictures jpeg_pictures)
fi
seeds="$build/seeds"
rm -rf "$seeds" "$build/findings"
python3 fuzz/make_seeds.py "$seeds" "$build/tools/battle_runner" >/dev/null
mkdir -p "$build/logs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/fuzz/ubsan.supp
run() {
  local name=$1
  local corpus="$build/corpus/$name" findings="$build/findings/$name/"
  mkdir -p "$corpus" "$findings"
  "$build/fuzz/fuzz_$name" "$corpus" "$seeds/$name" -max_total_time="$seconds" -max_len=65536 \
    -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings" \
    >"$build/logs/$name.log" 2>&1
}
status=0
pids=()
names=()
for name in "${harnesses[@]}"; do
  run "$name" &
  pids+=($!)
  names+=("$name")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done

for name in "${harnesses[@]}"; do
  log="$build/logs/$name.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  found=$(find "$build/findings/$name" -type f | wc -l)
  printf '%-18s %10s executions  %d findings  (log %s)\n' "$name" "$runs" "$found" "$log"
done
exit $status
