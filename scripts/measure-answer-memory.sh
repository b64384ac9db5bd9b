#!/usr/bin/env bash
# Measures the web client's memory when every request thread (four) receives
# a daily history of the same size at once, served by the web stand-in in a
# process of its own: the resident memory (VmRSS) before the requests, the
# peak (VmHWM) and the resident memory two seconds after the last history
# was handed over. Each size is measured in a fresh process.
#
#   scripts/measure-answer-memory.sh [bytes of each answer[:dense]...]
#     (default: the history cap, 8 MB, written as the service writes its
#     numbers; 8 MB of the shortest numbers, the most days an answer can
#     hold; and 60 MB, an answer far over the cap)
#
# Builds the driver (bench/memory) in build/bench, as ./bench.sh does, or in
# the build folder named by QRN_BUILD_DIR (configured with -DQRN_BUILD_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QRN_BUILD_DIR:-build/bench}"
if [ -z "${QRN_BUILD_DIR:-}" ]; then
  bash scripts/setup.sh --bench
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRN_BUILD_TESTS=OFF -DQRN_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target answer-memory >/dev/null
driver="$build/bench/answer-memory"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=($((8 << 20)) $((8 << 20)):dense $((60 << 20)))
for size in "${sizes[@]}"; do
  bytes="${size%%:*}"
  kind=""
  [ "$size" = "$bytes" ] || kind="${size#*:}"
  QT_QPA_PLATFORM=offscreen "$driver" "$bytes" $kind
done
