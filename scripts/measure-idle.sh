#!/usr/bin/env bash
# Measures what the program costs the machine while it sits idle: started by
# ./run.sh (with its stand-in data server) on a private X server (Xvfb) with a
# private home folder, logged on as the stand-in's demo user with the sample
# book, and then left alone. After a settling time it reports, over the same
# number of seconds each:
#   - the CPU time the program used (all its threads, from /proc), as a share
#     of one core, in three windows one after the other;
#   - the system calls it made (strace -c -f -p), in all and those that ask
#     the file system about a file (status, open, access, folder reads);
#   - per second, the times its threads woke from a wait (futex, poll, epoll,
#     select and sleep calls that block), in all and thread by thread, and
#     the requests it sent the X server (read from what it wrote on its X
#     connection), in all and by kind.
# strace slows what it watches, so the three are measured one after the other.
#
#   scripts/measure-idle.sh [seconds, default 5] [settling seconds, default 15]
#
# Needs Xvfb and xdotool (bash scripts/setup.sh --tests) and strace; with
# xdpyinfo (x11-utils) the requests of X extensions are named.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb xdotool strace python3; do
  command -v "$tool" >/dev/null || { echo "measure-idle: needs $tool" >&2; exit 1; }
done
seconds="${1:-5}"
settle="${2:-15}"

script_name=measure-idle
source scripts/lib/program-on-xvfb.sh
start_xvfb
start_program
log_on
echo "measure-idle: logged on (process $program_pid); settling for $settle s"
sleep "$settle"

# CPU time in clock ticks: of every thread of the program, and of its main
# thread. Three windows one after the other, as a busy machine makes one
# window's figure vary.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat" "/proc/$program_pid/task/$program_pid/stat"; }
hz=$(getconf CLK_TCK)
for window in 1 2 3; do
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  paste <(echo "$before") <(echo "$after") | awk -v hz="$hz" -v s="$seconds" '
    NR == 1 { all = 100 * ($2 - $1) / hz / s }
    NR == 2 { main = 100 * ($2 - $1) / hz / s }
    END { printf "measure-idle: CPU %.2f %% of one core over %d s (the main thread %.2f %%)\n", all, s, main }'
done

summary="$home/strace.txt"
timeout -s INT "$seconds" strace -c -f -p "$program_pid" -o "$summary" >/dev/null 2>&1 || true
python3 - "$summary" "$seconds" <<'EOF'
import sys
# Calls that ask the file system about a file or a folder.
file_calls = {"stat", "lstat", "fstatat", "newfstatat", "statx", "access", "faccessat", "faccessat2",
              "open", "openat", "openat2", "readlink", "readlinkat", "getdents64", "mkdir", "mkdirat",
              "unlink", "unlinkat", "rename", "renameat", "renameat2", "inotify_add_watch"}
total = files = 0
rows = []
for line in open(sys.argv[1]):
    # "% time, seconds, usecs/call, calls, [errors,] syscall"
    parts = line.split()
    if len(parts) not in (5, 6) or not parts[0][0].isdigit() or not parts[3].isdigit():
        continue
    name = parts[-1]
    if name == "total":
        continue
    calls = int(parts[3])
    total += calls
    rows.append((calls, name))
    if name in file_calls:
        files += calls
rows.sort(reverse=True)
print("measure-idle: %d system calls in %s s, %d of them file-system calls" % (total, sys.argv[2], files))
print("measure-idle: most made: " + ", ".join("%s %d" % (n, c) for c, n in rows[:6]))
EOF

# Wake-ups by thread, and what the program wrote on its X connection: the
# connection is the socket whose other end the X server holds.
trace="$home/strace-waits.txt"
threads="$home/threads.txt"
for task in /proc/"$program_pid"/task/*; do
  echo "${task##*/} $(cat "$task/comm" 2>/dev/null || echo '?')"
done >"$threads"
server_sockets="$home/xserver-sockets.txt"
for fd in /proc/"$xvfb_pid"/fd/*; do readlink "$fd" 2>/dev/null || true; done |
  sed -n 's/^socket:\[\([0-9]*\)\]$/\1/p' >"$server_sockets"
extensions="$home/xextensions.txt"
xdpyinfo -queryExtensions >"$extensions" 2>/dev/null || : >"$extensions"
waits=futex,poll,ppoll,epoll_wait,epoll_pwait,epoll_pwait2,select,pselect6,nanosleep,clock_nanosleep
timeout -s INT "$seconds" strace -f -qq -yy -xx -s 65536 -o "$trace" -p "$program_pid" \
  -e trace="$waits",write,writev,sendmsg >/dev/null 2>&1 || true
python3 - "$trace" "$seconds" "$program_pid" "$threads" "$server_sockets" "$extensions" <<'EOF'
import collections, re, sys
trace, seconds, main_tid = sys.argv[1], float(sys.argv[2]), sys.argv[3]
names = dict(line.split(" ", 1) for line in open(sys.argv[4]).read().splitlines() if " " in line)
server = set(open(sys.argv[5]).read().split())
extensions = {}
for line in open(sys.argv[6]):
    m = re.match(r"\s*(\S+)\s+\(opcode: (\d+)", line)
    if m:
        extensions[int(m.group(2))] = m.group(1)
core = {1: "CreateWindow", 2: "ChangeWindowAttributes", 3: "GetWindowAttributes", 8: "MapWindow",
        10: "UnmapWindow", 12: "ConfigureWindow", 14: "GetGeometry", 15: "QueryTree", 16: "InternAtom",
        18: "ChangeProperty", 20: "GetProperty", 25: "SendEvent", 38: "QueryPointer",
        40: "TranslateCoordinates", 42: "SetInputFocus", 43: "GetInputFocus", 53: "CreatePixmap",
        54: "FreePixmap", 55: "CreateGC", 56: "ChangeGC", 60: "FreeGC", 61: "ClearArea", 62: "CopyArea",
        70: "PolyFillRectangle", 72: "PutImage", 98: "QueryExtension", 127: "NoOperation"}

# A call that blocks until something happens or its time runs out (a poll
# with no time at all only looks).
def is_wait(call, args):
    if call == "futex":
        return "FUTEX_WAIT" in args
    if call in ("nanosleep", "clock_nanosleep"):
        return True
    if call in ("poll", "epoll_wait", "epoll_pwait", "epoll_pwait2"):
        return re.search(r", 0\) = ", args) is None  # its time is its last argument
    return "{tv_sec=0, tv_nsec=0}" not in args and "{tv_sec=0, tv_usec=0}" not in args

wakes = collections.Counter()
requests = collections.Counter()
writes = written = 0
start = re.compile(r"^(\d+)\s+(\w+)\((.*)$")
for line in open(trace, errors="replace"):
    m = start.match(line)
    if not m:
        continue  # "<... resumed>", signals, exits
    tid, call, args = m.groups()
    if call not in ("write", "writev", "sendmsg"):
        if is_wait(call, args):
            wakes[tid] += 1
        continue
    peer = re.match(r"\d+<UNIX-STREAM:\[\d+->(\d+)\]>", args)
    if not peer or peer.group(1) not in server:
        continue
    data = bytes(int(h, 16) for text in re.findall(r'"((?:\\x[0-9a-f]{2})*)"', args)
                 for h in re.findall(r"\\x([0-9a-f]{2})", text))
    writes += 1
    written += len(data)
    # Each request: its opcode, a byte, and its length in four-byte units
    # (none: a big request, whose length follows in the next four bytes).
    at = 0
    while at + 4 <= len(data):
        opcode, length = data[at], int.from_bytes(data[at + 2:at + 4], "little")
        if length == 0 and at + 8 <= len(data):
            length = int.from_bytes(data[at + 4:at + 8], "little")
        if opcode >= 128:
            kind = "%s.%d" % (extensions.get(opcode, "extension %d" % opcode), data[at + 1])
        else:
            kind = core.get(opcode, "request %d" % opcode)
        requests["%s %d bytes" % (kind, 4 * length)] += 1
        at += max(4, 4 * length)

def per(n):
    return n / seconds

by_thread = ", ".join("%s%s %.1f" % (names.get(t, "?"), " (main)" if t == main_tid else "", per(n))
                      for t, n in wakes.most_common())
print("measure-idle: thread wake-ups %.1f a second in all; by thread: %s"
      % (per(sum(wakes.values())), by_thread or "none"))
kinds = ", ".join("%s %.1f" % (k, per(n)) for k, n in requests.most_common(8))
print("measure-idle: X requests %.1f a second (%.1f writes, %.0f bytes a second)%s"
      % (per(sum(requests.values())), per(writes), per(written), "; " + kinds if kinds else ""))
EOF
