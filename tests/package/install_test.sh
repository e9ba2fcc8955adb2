#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts the program, its desktop entry, its icons and
# its metainfo in their standard places, and the desktop entry and the metainfo validate.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
expect() {
  [[ -e "$prefix/$1" ]] || { echo "missing after install: $1" >&2; status=1; }
}
expect bin/qinghe
expect share/applications/org.qinghe.Qinghe.desktop
expect share/metainfo/org.qinghe.Qinghe.metainfo.xml
expect share/icons/hicolor/scalable/apps/qinghe.svg
for size in 16 22 24 32 48 64 128 256; do
  png="share/icons/hicolor/${size}x${size}/apps/qinghe.png"
  expect "$png"
  # A picture of the size its folder names: width and height, big-endian, at bytes 16-23.
  dimensions=$(od -An -tx1 -j16 -N8 "$prefix/$png" | tr -d ' \n')
  [[ "$dimensions" == "$(printf '%08x%08x' "$size" "$size")" ]] ||
    { echo "$png is not ${size}x${size}: $dimensions" >&2; status=1; }
done
[[ -x "$prefix/bin/qinghe" ]] || { echo "bin/qinghe is not executable" >&2; status=1; }

desktop="$prefix/share/applications/org.qinghe.Qinghe.desktop"
desktop-file-validate "$desktop" || status=1
grep -qx 'Name=青禾云点播' "$desktop" || { echo "the entry's name is not 青禾云点播" >&2; status=1; }
# Menus list an entry once under each main category it names: exactly one, and the player.
categories=$(sed -n 's/^Categories=//p' "$desktop")
main=$(tr ';' '\n' <<<"$categories" | grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
[[ "$main" == 1 ]] && grep -q '^Categories=AudioVideo;.*Player;' "$desktop" ||
  { echo "the entry names $main main categories or is no video player: $categories" >&2; status=1; }
grep -A2 -x '\[Desktop Action demo\]' "$desktop" | grep -qx 'Name=演示' &&
  grep -A2 -x '\[Desktop Action demo\]' "$desktop" | grep -qx 'Exec=qinghe --demo' ||
  { echo "the entry has no demo action \"演示\"" >&2; status=1; }
# --no-net: validation never fetches anything, the addresses in the file included.
appstreamcli validate --no-net "$prefix/share/metainfo/org.qinghe.Qinghe.metainfo.xml" ||
  status=1
exit "$status"
