#!/usr/bin/env bash
# The app's desktop integration as installed: the menu entry passes desktop-file-validate, the
# AppStream metainfo `appstreamcli validate --no-net` (no warning), and the icons are there at
# every size with the scalable one beside them.
# Usage: desktop_validate.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work" --component app >/dev/null
id=cymru.bramble.Bramble
desktop="$work/share/applications/$id.desktop"
metainfo="$work/share/metainfo/$id.metainfo.xml"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate complains: $out"
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
printf '%s\n' "$out" | grep -q '^[WE]:' && fail "appstreamcli validate warns: $out"
grep -q 'Name\[cy\]=' "$desktop" && grep -q 'Comment\[cy\]=' "$desktop" || fail "no Welsh name or comment in the entry"
grep -q '<summary xml:lang="cy">' "$metainfo" || fail "no Welsh summary in the metainfo"
for size in 48 64 128 256 512; do
  png="$work/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$png is not a ${size}px RGBA PNG: $(file "$png")"
done
[ -f "$work/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
echo "desktop entry, metainfo and icons valid"
