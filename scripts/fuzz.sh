#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, seeds each from the project's own writers and
# runs each for a bounded time. A crash, a hang (10 s), an allocation over
# 1 GiB or a broken property fails the script; the input that did it is left
# in build/fuzz/findings. Each target's line ends with the inputs it ran per
# second.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
seconds="${1:-60}"
shift || true
build=build/fuzz
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQRN_FUZZ=ON -DQRN_BUILD_TESTS=OFF -DQRN_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_all -j "${QRN_FUZZ_BUILD_JOBS:-3}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/Fuzz*.cpp; do
    name=$(basename "$f" .cpp)
    [ "$name" = FuzzSeeds ] || targets+=("$name")
  done
fi

export QT_QPA_PLATFORM=offscreen
# The sanitizer holds freed memory back from reuse (to catch a use after the
# free) up to 64 MB, the memory freed by hundreds of inputs; at its default of
# 256 MB a run of a few seconds spends much of its time faulting in pages it
# never used before.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:allocator_may_return_null=0:quarantine_size_mb=64}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The targets' temporary data folders go under one folder of this run,
# removed however the run ends (a target that crashes cannot remove its own).
scratch=$(mktemp -d /dev/shm/qrn-fuzz-run-XXXXXX 2>/dev/null || mktemp -d /tmp/qrn-fuzz-run-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export QRN_FUZZ_SCRATCH="$scratch"
corpus="$build/corpus"
seeds="$build/seeds"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
rm -rf "$seeds"
"$build/fuzz/FuzzSeeds" "$seeds"

# A fixed seed (QRN_FUZZ_SEED) makes short runs repeat the same mutations.
extra_args=()
if [ -n "${QRN_FUZZ_SEED:-}" ]; then
  extra_args+=(-seed="$QRN_FUZZ_SEED")
fi
# Without the sanitizer's leak check, libFuzzer's own would only run inputs
# that keep memory (caches filling) a second time for nothing.
case ":$ASAN_OPTIONS:" in
  *:detect_leaks=0:*) extra_args+=(-detect_leaks=0) ;;
esac

# Inputs run per second: the run's count from its final statistics over its
# time.
inputs_per_second() {
  local units
  units=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$1" | tail -n 1)
  if [ -n "$units" ]; then echo $((units / seconds)); else echo "?"; fi
}

failed=()
for t in "${targets[@]}"; do
  mkdir -p "$corpus/$t" "$seeds/$t"
  echo "fuzz: $t for ${seconds}s"
  if ! "$build/fuzz/$t" "$corpus/$t" "$seeds/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=1024 -max_len=65536 \
      -artifact_prefix="$findings/$t-" -print_final_stats=1 "${extra_args[@]}" >"$build/$t.log" 2>&1; then
    echo "fuzz: $t FAILED (see $build/$t.log and $findings)"
    tail -n 30 "$build/$t.log"
    failed+=("$t")
    continue
  fi
  echo "fuzz: $t ran $(inputs_per_second "$build/$t.log") inputs a second"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"
