#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   bash scripts/setup.sh           what building and running the program needs (./run.sh)
#   bash scripts/setup.sh --bench   also Google Benchmark (./bench.sh)
#   bash scripts/setup.sh --tests   also the test toolchain: GoogleTest, clang for the
#                                   fuzz and lock checks, Xvfb and the X tools of the
#                                   whole-program tests, and the locales the tests
#                                   read and write numbers in (./test.sh)
#   bash scripts/setup.sh --list    (with the options above) prints what they
#                                   install, "package NAME" and "locale NAME" lines,
#                                   and installs nothing
# One dpkg-query finds what is present; when nothing is missing it does nothing
# else. Each step prints one line; the package manager's own output goes to a
# log file that the line names.
#
# The program draws with faces of its own choosing (platform/gdi/ProgramFaces.h):
# DejaVu Sans for its windows and DejaVu Serif for the chart's watermark
# (fonts-dejavu-core), the Liberation faces for the chart texts that books name
# "Arial", "Times New Roman" and "Courier New" (fonts-liberation).
set -euo pipefail
cd "$(dirname "$0")/.."

program_packages=(
  build-essential g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 libgl-dev
  qt6-multimedia-dev
  libboost-dev
  libpng-dev libjpeg-dev libtiff-dev zlib1g-dev
  libcurl4-openssl-dev
  libsimdjson-dev
  libssl-dev libsecret-1-dev
  fonts-dejavu-core fonts-liberation fontconfig locales
  tzdata
)
bench_packages=(libbenchmark-dev)
test_packages=(
  libgtest-dev libgmock-dev googletest
  clang libclang-rt-14-dev
  xvfb xauth x11-apps xdotool openbox
  faketime
)

# The program's own locale; the tests also read and write numbers in two
# locales whose decimal separator is a comma.
program_locales=(en_US.UTF-8)
test_locales=(de_DE.UTF-8 fr_FR.UTF-8)

packages=("${program_packages[@]}")
locales=("${program_locales[@]}")
list_only=0
for arg in "$@"; do
  case "$arg" in
    --tests)
      packages+=("${test_packages[@]}" "${bench_packages[@]}")
      locales+=("${test_locales[@]}")
      ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    --list) list_only=1 ;;
    *) echo "setup: unknown option $arg (use --tests, --bench or --list)" >&2; exit 2 ;;
  esac
done

if [ "$list_only" -eq 1 ]; then
  printf 'package %s\n' "${packages[@]}"
  printf 'locale %s\n' "${locales[@]}"
  exit 0
fi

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

# "de_DE.UTF-8" is listed by locale -a as "de_DE.utf8".
locale_present() {
  local name="${1%%.*}"
  locale -a 2>/dev/null | grep -qix "${name}\.utf-\?8"
}
missing_locales=()
for l in "${locales[@]}"; do
  locale_present "$l" || missing_locales+=("$l")
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: missing ${missing[*]} ${missing_locales[*]}; run 'bash scripts/setup.sh $*' as root once (there is no sudo here)" >&2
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

# Each locale is switched on in /etc/locale.gen (uncommented, or added), then
# locale-gen builds every locale switched on there.
enable_locales() {
  local l
  for l in "$@"; do
    if [ -f /etc/locale.gen ] && grep -q "^# *$l UTF-8" /etc/locale.gen; then
      "${as_root[@]}" sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    elif ! grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$l UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen
    fi
  done
  "${as_root[@]}" locale-gen
}
if [ ${#missing_locales[@]} -gt 0 ]; then
  step "generating the locales ${missing_locales[*]}" enable_locales "${missing_locales[@]}"
fi
