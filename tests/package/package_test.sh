#!/usr/bin/env bash
# The Debian package as scripts/package builds it: unpacked into a temporary root, its program
# starts headless with the demo site it carries inside and shows the first player core's page,
# so a package that lacks a file the program needs fails here.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
package=$(ls "$work"/cpack/qinghe_*.deb)
dpkg-deb -I "$package" control >"$work/control"
grep -q '^Depends: .*libqt6webenginewidgets6' "$work/control" ||
  { echo "the package's dependencies were not found by shlibdeps:" >&2; cat "$work/control" >&2; exit 1; }

# Recommends are installed by default, and theirs too: only what the program needs to run.
recommends=$(sed -n 's/^Recommends: //p' "$work/control")
[[ "$recommends" == "qt6-translations-l10n, fonts-noto-cjk" ]] ||
  { echo "the package recommends more than the program needs: $recommends" >&2; exit 1; }

dpkg-deb -x "$package" "$work/root"
for file in usr/bin/qinghe usr/share/applications/org.qinghe.Qinghe.desktop \
  usr/share/metainfo/org.qinghe.Qinghe.metainfo.xml usr/share/icons/hicolor/scalable/apps/qinghe.svg \
  usr/share/icons/hicolor/48x48/apps/qinghe.png; do
  [[ -e "$work/root/$file" ]] || { echo "the package lacks $file" >&2; exit 1; }
done

# A user of its own: the program may write only to its data directory and a temporary one.
mkdir -p "$work/home" "$work/tmp"
HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_CACHE_HOME="$work/home/.cache" TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen LANG=C \
  timeout 120 "$work/root/usr/bin/qinghe" --demo --screenshot "$work/main-window.png" \
  >"$work/run.log" 2>&1 || { echo "the unpacked program failed:" >&2; cat "$work/run.log" >&2; exit 1; }
[[ "$(head -c 8 "$work/main-window.png" | od -An -tx1 | tr -d ' ')" == 89504e470d0a1a0a ]] ||
  { echo "no screenshot was written" >&2; cat "$work/run.log" >&2; exit 1; }
# An installed program writes nothing beside itself; its skin engine goes to the data directory.
# (Unpacked by another user, usr/bin is that user's own directory, where it may write.)
[[ "$(id -u)" != 0 || ! -e "$work/root/usr/bin/SkinH_EL.dll" ]] ||
  { echo "the program wrote its skin engine beside itself in usr/bin" >&2; exit 1; }
[[ "$(id -u)" != 0 || -e "$work/home/.local/share/qinghe/SkinH_EL.dll" ]] ||
  { echo "the skin engine is not in the data directory" >&2; exit 1; }
echo "screenshot of the unpacked program: $(stat -c %s "$work/main-window.png") bytes"
