#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   bash scripts/setup.sh           what building and running the program needs (./run.sh)
#   bash scripts/setup.sh --bench   also Google Benchmark (./bench.sh)
#   bash scripts/setup.sh --tests   also the test toolchain: GoogleTest, clang for the
#                                   fuzz and lock checks, Xvfb and the X tools of the
#                                   whole-program tests (./test.sh)
# One dpkg-query finds what is present; when nothing is missing it does nothing
# else. Each step prints one line; the package manager's own output goes to a
# log file that the line names.
set -euo pipefail
cd "$(dirname "$0")/.."

program_packages=(
  build-essential g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 libgl-dev
  qt6-multimedia-dev
  libboost-dev
  libpng-dev libjpeg-dev libtiff-dev zlib1g-dev
  libcurl4-openssl-dev
  libssl-dev libsecret-1-dev
  fonts-liberation locales
  tzdata
)
bench_packages=(libbenchmark-dev)
test_packages=(
  libgtest-dev libgmock-dev googletest
  clang libclang-rt-14-dev
  xvfb xauth x11-apps xdotool openbox
)

packages=("${program_packages[@]}")
for arg in "$@"; do
  case "$arg" in
    --tests) packages+=("${test_packages[@]}" "${bench_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    *) echo "setup: unknown option $arg (use --tests or --bench)" >&2; exit 2 ;;
  esac
done

# Every package's state in one call; a package dpkg has never heard of is
# simply absent from the answer.
declare -A installed=()
while read -r name state; do
  [ "$state" = "ii" ] && installed["${name%%:*}"]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

locale_missing=0
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
  locale_missing=1
fi

if [ ${#missing[@]} -eq 0 ] && [ "$locale_missing" -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: missing ${missing[*]:-the en_US.UTF-8 locale}; run 'bash scripts/setup.sh $*' as root once (there is no sudo here)" >&2
    exit 1
  fi
  as_root=(sudo)
fi

mkdir -p build
log="$PWD/build/setup.log"
: >"$log"

# Runs one step with its output in the log; on failure shows the log's end.
step() {
  local what="$1"
  shift
  echo "setup: $what (log: $log)"
  if ! "$@" >>"$log" 2>&1 </dev/null; then
    echo "setup: failed: $what; the end of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  step "updating the package lists" "${as_root[@]}" apt-get update
  step "installing ${missing[*]} with what they need" \
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    -o Dpkg::Use-Pty=0 "${missing[@]}"
fi

enable_locale() {
  if [ -f /etc/locale.gen ] && grep -q '^# *en_US.UTF-8' /etc/locale.gen; then
    "${as_root[@]}" sed -i 's/^# *\(en_US.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^en_US.UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'en_US.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen
  fi
  "${as_root[@]}" locale-gen
}
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
  step "generating the en_US.UTF-8 locale" enable_locale
fi
