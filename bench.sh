#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each of them.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh --bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRN_BUILD_TESTS=OFF -DQRN_BUILD_BENCH=ON >/dev/null
cmake --build build/bench
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" "$@"
done
