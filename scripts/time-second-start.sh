#!/usr/bin/env bash
# Measures how long a second ./run.sh, with everything built and nothing
# changed, takes to show the logon dialog: on a private X server (Xvfb) with a
# private home folder, a first ./run.sh accepts the licence agreement and
# cancels the logon, then the second one is timed from its start until the
# logon dialog is on the screen, and cancelled too.
#
#   scripts/time-second-start.sh [display number, default a free one from 50]
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "time-second-start: $tool is missing (bash scripts/setup.sh --tests)" >&2; exit 1; }
done

display="${1:-}"
if [ -z "$display" ]; then
  display=50
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/qrnkv-timing-XXXXXX")
xvfb_pid=""
run_pid=""
cleanup() {
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 1 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done

# The compiler cache stays the user's own while HOME is the private one.
if command -v ccache >/dev/null; then
  CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir)}"
  export CCACHE_DIR
fi
# Runs ./run.sh for a new user of this home folder, its output in a log.
start_run() {
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    ./run.sh >>"$home/run.log" 2>&1 &
  run_pid=$!
}
# The X id of the first visible window whose title matches, waiting up to
# the given seconds.
wait_for_window() {
  local pattern="$1" seconds="$2" id=""
  local end=$((SECONDS + seconds))
  while [ $SECONDS -le $end ]; do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.02
  done
  return 1
}
cancel_logon() {
  xdotool windowactivate --sync "$1" key Escape >/dev/null 2>&1 || xdotool windowfocus "$1" key Escape
  wait "$run_pid" || true
  run_pid=""
}
logon='^Ostrel Kalvenor (Stocks|Forex)$'

echo "time-second-start: first run (builds what is missing, accepts the licence agreement)"
start_run
first=$(wait_for_window "^EULA\$|$logon" 1800) || { echo "time-second-start: no window; see the log:" >&2; tail -n 20 "$home/run.log" >&2; exit 1; }
if xdotool getwindowname "$first" | grep -q '^EULA$'; then
  xdotool windowactivate --sync "$first" key Return >/dev/null 2>&1 || xdotool windowfocus "$first" key Return
  first=$(wait_for_window "$logon" 120)
fi
cancel_logon "$first"

echo "time-second-start: second run"
started=$(date +%s.%N)
start_run
dialog=$(wait_for_window "$logon" 60) || { echo "time-second-start: no logon dialog; see the log:" >&2; tail -n 20 "$home/run.log" >&2; exit 1; }
shown=$(date +%s.%N)
cancel_logon "$dialog"
awk -v a="$started" -v b="$shown" \
  'BEGIN { printf "time-second-start: the logon dialog was shown %.2f s after ./run.sh started\n", b - a }'
