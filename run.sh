#!/usr/bin/env bash
# Installs what is missing, builds the program optimised and starts it.
# Without a configured data server (QRN_KDS_HOST unset), the stand-in data
# server is started on loopback for the length of the program's run.
set -euo pipefail
cd "$(dirname "$0")"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRN_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target qrnkv kds-standin

standin_pid=""
stop_standin() {
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
}
trap stop_standin EXIT

if [ -z "${QRN_KDS_HOST:-}" ]; then
  ./build/release/kds-standin --data tests/data --web-port 60190 &
  standin_pid=$!
  export QRN_KDS_HOST=127.0.0.1
  export QRN_YQ_HOST="${QRN_YQ_HOST:-127.0.0.1:60190}"
fi

status=0
./build/release/app/qrnkv "$@" || status=$?
exit "$status"
