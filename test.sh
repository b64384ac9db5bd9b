#!/usr/bin/env bash
# Installs what is missing and runs every test twice: in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build/test), and in an
# optimised build made as ./run.sh makes the program (build/release-test), so
# that a fault only optimised code shows (a freed address handed out again, a
# reordered computation) fails here as it would for a user. Then runs the lock
# checks (scripts/thread-check.sh: a clang build in build/thread).
#
# The two suites run in time zones far apart, neither New York's: the
# sanitizer suite far east (Australia/Sydney, where New York's morning is
# already the next day), the optimised suite west of New York
# (Pacific/Honolulu, where a day that begins at midnight UTC is still the day
# before). A market date read from the computer's calendar instead of the
# exchange's fails one of them. QRN_TEST_ZONE_EAST and
# QRN_TEST_ZONE_WEST name other zones; the lock checks keep the caller's own.
#
#   ./test.sh [ctest arguments, e.g. -R Golden]   (given to both test runs)
set -euo pipefail
cd "$(dirname "$0")"
# Compiler cache entries keyed by paths relative to the checkout, so a clean
# checkout in another folder reuses them; the optimised test tree lies as deep
# as ./run.sh's build/release, so the two trees share their library objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
bash scripts/setup.sh --tests
jobs="${QRN_JOBS:-$(nproc)}"

export QT_QPA_PLATFORM=offscreen
zone_east="${QRN_TEST_ZONE_EAST:-Australia/Sydney}"
zone_west="${QRN_TEST_ZONE_WEST:-Pacific/Honolulu}"

# The sanitizer build and its run.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQRN_SANITIZE=ON -DQRN_BUILD_TESTS=ON
cmake --build build/test -j "$jobs"
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
  export TZ="$zone_east"
  echo "test: the sanitizer suite in the time zone $TZ"
  cd build/test && ctest --output-on-failure -j "$jobs" "$@"
)

# The optimised build (./run.sh's flags, with the tests and the benchmarks,
# which are built, not run: a benchmark that no longer compiles fails here)
# and its run.
cmake -S . -B build/release-test -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRN_BUILD_TESTS=ON \
  -DQRN_BUILD_BENCH=ON -DQRN_WARNINGS_AS_ERRORS=ON
cmake --build build/release-test -j "$jobs"
(
  export TZ="$zone_west"
  echo "test: the optimised suite in the time zone $TZ"
  cd build/release-test && ctest --output-on-failure -j "$jobs" "$@"
)

bash scripts/thread-check.sh
