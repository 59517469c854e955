#!/usr/bin/env bash
# The combat must decide the same on the ARM phones it ships on as on this
# machine: builds the logic and the battle runner for 64-bit ARM with Debian's
# cross compiler, runs the determinism battles under qemu-user, and compares
# the digests of every tick's events, live and replayed, with the stored ones
# and with this machine's build.
#
#   bash scripts/arm_check.sh [NATIVE_BATTLE_RUNNER]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

native=${1:-}
if [ -z "$native" ]; then
  cmake -S . -B build/native-logic -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_LOGIC_ONLY=ON -DQV_TESTS=OFF >/dev/null
  cmake --build build/native-logic --target battle_runner >/dev/null
  native=build/native-logic/tools/battle_runner
fi
cmake -S . -B build/arm -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_LOGIC_ONLY=ON -DQV_TESTS=OFF \
      -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake >/dev/null
cmake --build build/arm --target battle_runner >/dev/null
arm=(qemu-aarch64 -L /usr/aarch64-linux-gnu build/arm/tools/battle_runner)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=assets/samples/determinism
passed=0
failed=0
for base in "$dir"/*.base.json; do
  name=$(basename "$base" .base.json)
  for side in native arm; do
    if [ "$side" = native ]; then run=("$native"); else run=("${arm[@]}"); fi
    "${run[@]}" --base "$base" --army "$dir/$name.army.json" --tick-digests "$work/$name.$side.live" \
      | sed -n 's/^replay: //p' > "$work/$name.$side.record"
    "${run[@]}" --base "$base" --replay "$work/$name.$side.record" --tick-digests "$work/$name.$side.replay" >/dev/null
  done
  for check in "stored:$dir/$name.ticks:$work/$name.arm.live" \
               "native live:$work/$name.native.live:$work/$name.arm.live" \
               "native record:$work/$name.native.record:$work/$name.arm.record" \
               "native replay:$work/$name.native.replay:$work/$name.arm.replay"; do
    IFS=: read -r what want got <<< "$check"
    if cmp -s "$want" "$got"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "arm: $name differs from the $what digests:"
      diff "$want" "$got" | head -5
    fi
  done
done
echo "arm: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
