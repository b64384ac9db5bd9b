#!/bin/sh
# Registers the program, its icon and its book files with the desktop of the
# current user: a file manager then opens *.QRNKV books with it. The program
# itself is run from the build: pass its path (default: build/release/app/qrnkv).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/release/app/qrnkv}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
data=${XDG_DATA_HOME:-$HOME/.local/share}
icons=$data/icons/hicolor
mkdir -p "$data/applications" "$data/mime/packages" "$icons/scalable/apps"
sed "s|^Exec=qrnkv|Exec=\"$program\"|" "$here/qrnkv.desktop" > "$data/applications/qrnkv.desktop"
cp "$here/qrnkv-mime.xml" "$data/mime/packages/qrnkv-mime.xml"
cp "$here/qrnkv.svg" "$icons/scalable/apps/qrnkv.svg"
command -v update-mime-database >/dev/null && update-mime-database "$data/mime" || true
command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" || true
[ -f "$icons/index.theme" ] && command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q "$icons" || true
echo "Registered $program for *.QRNKV books."
