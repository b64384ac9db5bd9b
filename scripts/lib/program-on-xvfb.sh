# Sourced by the measuring scripts: the program started by ./run.sh (with its
# stand-in data server) on a private X server (Xvfb) with a private home
# folder, logged on as the stand-in's demo user with the sample book, as the
# whole-program tests (tests/whole) drive it.
#
#   source scripts/lib/program-on-xvfb.sh   # from the repository's root
#   start_xvfb; start_program; log_on       # sets $frame and $program_pid
#
# The caller names itself in $script_name, needs Xvfb, xdotool and python3,
# and gets everything stopped and removed when it exits.

home=$(mktemp -d "${TMPDIR:-/tmp}/qrnkv-measure-XXXXXX")
xvfb_pid=""
run_pid=""
program_pid=""
frame=""

stop_all() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  if [ -n "$run_pid" ]; then
    wait "$run_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap stop_all EXIT

fail() {
  echo "$script_name: $1; the end of the log:" >&2
  tail -n 20 "$home/run.log" >&2
  exit 1
}

start_xvfb() {
  local display=60
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the X server did not start"
}

# ./run.sh for a new user of the private home, its output in $home/run.log,
# with any further environment given as NAME=VALUE arguments. The window of
# videos and manuals a new user is shown is turned off, as the whole-program
# tests do: the program shows its main window alone.
start_program() {
  local data="$home/.local/share/QRN-KV"
  mkdir -p "$data"
  chmod 700 "$data"
  python3 - "$data/QRNKV.INI" <<'EOF'
import re, sys
table = re.search(r'kKeyTable\[\] = "([^"]{64})"', open("foundation/PreferenceStore.cpp").read()).group(1)
def encode(name):
    return "".join(table[(ord(c) + 5 * i) & 63] for i, c in enumerate(name))
open(sys.argv[1], "w").write("[LITTLE_BOOLS]\n%s=0\n" % encode("SHOW_HOWTO_VIDEO"))
EOF
  # The compiler cache stays the user's own while HOME is the private one.
  if command -v ccache >/dev/null; then
    CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir)}"
    export CCACHE_DIR
  fi
  env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" "$@" \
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
    sleep 0.05
  done
  return 1
}

# Keys (xdotool's key and type commands) for the window with this X id.
keys_to() {
  local window="$1"
  shift
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  xdotool "$@"
}

# Accepts the licence agreement, logs on as the demo user and waits for the
# main window: sets $frame and $program_pid.
log_on() {
  local logon='^Ostrel Kalvenor (Stocks|Forex)$' first
  first=$(wait_for_window "^EULA\$|$logon" 1800) || fail "no window came up"
  if xdotool getwindowname "$first" | grep -q '^EULA$'; then
    keys_to "$first" key Return
    first=$(wait_for_window "$logon" 120) || fail "no logon dialog after the licence agreement"
  fi
  keys_to "$first" key ctrl+a type demo@qrnkv.example
  xdotool key Tab key ctrl+a type qrnkv-demo
  xdotool key Return
  frame=$(wait_for_window '^QRN KV' 120) || fail "the main window did not come up"
  program_pid=$(xdotool getwindowpid "$frame")
  [ -n "$program_pid" ] || fail "the main window names no process"
}
