#!/usr/bin/env bash
# Installs what is missing, builds the program optimised and starts it.
# Without a configured data server (QRN_KDS_HOST unset), the stand-in data
# server is started on loopback for the length of the program's run, on its
# usual ports or, where another program holds one, on free ports; the
# program is pointed at exactly the ports the stand-in got.
set -euo pipefail
cd "$(dirname "$0")"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
bash scripts/setup.sh
build=build/release

# Configures only when the build folder is new or was configured otherwise.
configured() {
  local cache="$build/CMakeCache.txt"
  [ -f "$build/build.ninja" ] && [ -f "$cache" ] &&
    grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$cache" &&
    grep -qx 'QRN_BUILD_TESTS:BOOL=OFF' "$cache" &&
    grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"
}
if ! configured; then
  echo "run.sh: configuring the optimised build in $build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRN_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target qrnkv kds-standin

standin_pid=""
run_dir=""
stop_standin() {
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
  if [ -n "$run_dir" ]; then
    rm -rf "$run_dir"
  fi
}
trap stop_standin EXIT

# Starts the stand-in and exports the settings naming the ports it got; says
# why in one line and fails when it does not start.
start_standin() {
  run_dir=$(mktemp -d "${TMPDIR:-/tmp}/qrnkv-run-XXXXXX") || {
    echo "run.sh: no temporary folder for the stand-in's ports file; the program is not started" >&2
    return 1
  }
  local ports_file="$run_dir/ports" log="$build/standin.log"
  "./$build/kds-standin" --data tests/data --web-port 60190 --ports-file "$ports_file" >"$log" 2>&1 &
  standin_pid=$!
  local tries=0
  while [ ! -f "$ports_file" ] && kill -0 "$standin_pid" 2>/dev/null && [ $tries -lt 200 ]; do
    sleep 0.05
    tries=$((tries + 1))
  done
  if [ ! -f "$ports_file" ]; then
    local why
    why=$(grep -v '^kds-standin: \(serving\|web service on\)' "$log" | tail -n 1 || true)
    echo "run.sh: the stand-in data server did not start (${why:-no answer within 10 s}, see $log); the program is not started" >&2
    return 1
  fi
  local name value stocks="" forex="" web=""
  while IFS='=' read -r name value; do
    case "$name" in
      QRN_KDS_STOCKS_PORTS) [[ "$value" =~ ^[0-9]+(,[0-9]+)*$ ]] && stocks="$value" ;;
      QRN_KDS_FOREX_PORT) [[ "$value" =~ ^[0-9]+$ ]] && forex="$value" ;;
      QRN_YQ_HOST) [[ "$value" =~ ^127\.0\.0\.1:[0-9]+$ ]] && web="$value" ;;
    esac
  done <"$ports_file"
  if [ -z "$stocks" ] || [ -z "$forex" ] || [ -z "$web" ]; then
    echo "run.sh: the stand-in data server named no usable ports in $ports_file; the program is not started" >&2
    return 1
  fi
  grep 'instead$' "$log" || true
  echo "run.sh: stand-in data server on 127.0.0.1 (stocks $stocks, forex $forex, web $web)"
  export QRN_KDS_HOST=127.0.0.1 QRN_KDS_STOCKS_PORTS="$stocks" QRN_KDS_FOREX_PORT="$forex"
  export QRN_YQ_HOST="${QRN_YQ_HOST:-$web}"
  # The web stand-in also serves the forex pairs' intraday data files.
  export QRN_INTRADAY_HOST="${QRN_INTRADAY_HOST:-$web}"
}

if [ -z "${QRN_KDS_HOST:-}" ]; then
  start_standin || exit 1
fi

status=0
"./$build/app/qrnkv" "$@" || status=$?
exit "$status"
