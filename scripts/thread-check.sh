#!/usr/bin/env bash
# Checks the locks in two ways, in one clang build under build/thread:
#  - the model libraries (platform up to the chart) compile with clang's
#    thread-safety analysis, a finding failing the build: every field guarded
#    by a lock is read and written only while it is held;
#  - the tests where threads meet (the message pump's posting threads, chart
#    series and lock order, the paint against the data worker, the
#    data-server and web clients, the playback clock) run under
#    ThreadSanitizer: a data race or a lock-order inversion fails the run.
#    Qt's libraries are not instrumented, so a hand-over only Qt's own locks
#    order looks like a race: order it with a lock of ours instead (see
#    MessagePump::IsWakeEvent).
#
#   scripts/thread-check.sh [gtest arguments, e.g. --gtest_filter=ChartStress.*]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/thread
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQRN_THREAD_CHECK=ON -DQRN_BUILD_TESTS=ON -DQRN_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target chart test_threads -j "${QRN_JOBS:-$(nproc)}"

export QT_QPA_PLATFORM=offscreen
export QRN_TEST_DATA="$PWD/tests/data"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp ${TSAN_OPTIONS:-}"
mkdir -p "$build/tests/threads"
cd "$build/tests/threads"
../test_threads "$@"
