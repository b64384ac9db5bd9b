#!/usr/bin/env bash
# Builds the chart tests with ThreadSanitizer and runs the ones where threads
# meet: the stress test (a worker adding bars while the user-interface thread
# rebuilds) and the lock-order tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQRN_BUILD_TESTS=ON \
      -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build/tsan --target test_chart -j "${QRN_JOBS:-4}"
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
build/tsan/tests/test_chart --gtest_filter='ChartStress.*:ChartLookups.*:BarIterator.*' "$@"
