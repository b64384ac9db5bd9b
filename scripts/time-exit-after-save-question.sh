#!/usr/bin/env bash
# Measures how long the program takes to end once the user has answered the
# question File > Exit asks about an unsaved book: started by ./run.sh on a
# private X server (Xvfb) with a private home folder, logged on as the demo
# user with the sample book, the book changed (each of its charts made the
# active one), File > Exit, and "No" answered; timed from the answer's key press to
# the end of the program's process. Each round starts the program anew.
#
#   scripts/time-exit-after-save-question.sh [rounds, default 3] [NAME=VALUE ...]
#
# Further arguments are the program's environment, e.g. LANG=de_DE.UTF-8.
# Needs Xvfb and xdotool (bash scripts/setup.sh --tests).
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "time-exit: needs $tool" >&2; exit 1; }
done
rounds="${1:-3}"
shift || true

script_name=time-exit
source scripts/lib/program-on-xvfb.sh
start_xvfb

# True while the process runs (a process that has ended but is not yet
# reaped has ended).
running() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

times=()
for round in $(seq 1 "$rounds"); do
  rm -rf "$home/.local" "$home/.config"
  start_program "$@"
  log_on
  sleep 3
  # Each chart of the sample made the active one in turn (a click on its
  # price pane): a change to save.
  for y in 370 130; do
    xdotool mousemove --window "$frame" 550 "$y" click 1
    sleep 0.5
  done
  keys_to "$frame" key alt+f
  sleep 0.5
  xdotool key x
  question=""
  end=$((SECONDS + 30))
  while [ -z "$question" ] && [ $SECONDS -le $end ]; do
    for id in $(xdotool search --onlyvisible --name '^QRN KV$' 2>/dev/null || true); do
      [ "$id" != "$frame" ] && question="$id"
    done
    sleep 0.05
  done
  [ -n "$question" ] || fail "File > Exit asked nothing"
  xdotool windowactivate --sync "$question" >/dev/null 2>&1 || xdotool windowfocus --sync "$question"
  sleep 0.5
  started=$(date +%s.%N)
  xdotool key alt+n
  while running "$program_pid"; do
    sleep 0.005
  done
  ended=$(date +%s.%N)
  wait "$run_pid" || true
  run_pid=""
  program_pid=""
  took=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.3f", b - a }')
  echo "time-exit: round $round: the program ended $took s after the answer"
  times+=("$took")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "time-exit: median %.3f s of %d rounds (least %.3f, most %.3f)\n", t[int((NR + 1) / 2)], NR, t[1], t[NR] }'
