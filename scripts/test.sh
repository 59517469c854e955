#!/usr/bin/env bash
# Builds everything warning-free under AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test: each test on its own, then each test program whole in one
# process; then the same in the optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."
# Tests (and whole programs) run at once: JOBS, by default the processor count.
export JOBS=${JOBS:-$(nproc)}
bash scripts/setup.sh
# The sources follow .clang-format.
git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror
# Every folder includes only the folders below it (the top README's layers).
python3 scripts/check_layers.py
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DQV_WERROR=ON -DQV_SANITIZE=ON -DQV_TESTS=ON -DQV_BENCH=ON
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$JOBS"
bash scripts/run_whole.sh "$build"
# The same battles on 64-bit ARM, under qemu-user, against this build.
bash scripts/arm_check.sh "$build/tools/battle_runner"
# The optimised build of scripts/build.sh, with its tests.
release=build/release
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=ON -DQV_BENCH=ON
cmake --build "$release"
ctest --test-dir "$release" --output-on-failure -j "$JOBS"
# Whole again, each program's tests in a shuffled order: SEED, by default one
# from the clock; a failing program's log names the seed it ran with.
bash scripts/run_whole.sh "$release" --gtest_shuffle --gtest_random_seed="${SEED:-0}"
