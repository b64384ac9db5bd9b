#!/usr/bin/env bash
# Installs what is missing, builds the program optimised and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRN_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target qrnkv
exec ./build/release/app/qrnkv "$@"
