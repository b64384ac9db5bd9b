#!/usr/bin/env bash
# Measures what the program costs the machine while it sits idle: started by
# ./run.sh (with its stand-in data server) on a private X server (Xvfb) with a
# private home folder, logged on as the stand-in's demo user with the sample
# book, and then left alone. After a settling time it reports, over the same
# number of seconds each:
#   - the CPU time the program used (all its threads, from /proc), as a share
#     of one core, in three windows one after the other;
#   - the system calls it made (strace -c -f -p), in all and those that ask
#     the file system about a file (status, open, access, folder reads).
# strace slows what it watches, so the two are measured one after the other.
#
#   scripts/measure-idle.sh [seconds, default 5] [settling seconds, default 15]
#
# Needs Xvfb and xdotool (bash scripts/setup.sh --tests) and strace.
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
