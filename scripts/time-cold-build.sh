#!/usr/bin/env bash
# Measures the cold optimised build of what ./run.sh builds (the program and
# the stand-in data server) with the compiler cache off: configures a fresh
# tree in a temporary folder as ./run.sh does, builds it, and prints the wall
# time, the compiler time (user and system) and the number of compiler runs.
#
#   scripts/time-cold-build.sh [extra cmake arguments, e.g. -DQRN_UNITY=OFF]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(mktemp -d "${TMPDIR:-/tmp}/qrnkv-cold-XXXXXX")
trap 'rm -rf "$tree"' EXIT
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRN_BUILD_TESTS=OFF "$@" >/dev/null
build() {
  CCACHE_DISABLE=1 cmake --build "$tree" --target qrnkv kds-standin >"$tree/build.log" 2>&1
}
TIMEFORMAT='%R %U %S'
if ! { time build; } 2>"$tree/times"; then
  tail -n 20 "$tree/build.log" >&2
  echo "time-cold-build: the build failed" >&2
  exit 1
fi
read -r wall user system <"$tree/times"
runs=$(awk 'NR > 1 && $4 ~ /\.o$/ { n++ } END { print n + 0 }' "$tree/.ninja_log")
echo "cold build on $(nproc) cores: ${wall} s wall, $(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.0f", u + s }') s of compiler time, $runs compiler runs"
