#!/usr/bin/env bash
# Builds the Debian 12 packages bramble_<version>_<arch>.deb (the app) and
# bramble-server_<version>_<arch>.deb (the content server as a service) into dist/, from the
# build folder (built first), and checks them with lintian (no errors). The version is the
# project's, in CMakeLists.txt. With --check it then tries them: installed on this machine into
# a scratch root, the app run from /usr, and the nginx end-to-end check (scripts/nginx-check.sh).
# Usage: scripts/package.sh [--build DIR] [--out DIR] [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build out=dist check=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --check) check=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--out DIR] [--check]" >&2; exit 2 ;;
  esac
done

scripts/deps.sh --package
if [ ! -f "$build/CMakeCache.txt" ]; then
  [ "$build" = build ] || { echo "no configured build in $build" >&2; exit 1; }
  scripts/build.sh
fi
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --build "$build" -j "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
maintainer="Bramble a Fidget <post@bramble.example>"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# stage NAME COMPONENT: installs a component under /usr into $work/NAME.
stage() {
  local root="$work/$1"
  rm -rf "$root"
  DESTDIR="$root" cmake --install "$build" --prefix /usr --component "$2" >/dev/null
  # Debian 12 keeps units in /lib/systemd/system and configuration in /etc.
  if [ -d "$root/usr/lib/systemd" ]; then mkdir -p "$root/lib"; mv "$root/usr/lib/systemd" "$root/lib/"; fi
  if [ -d "$root/usr/etc" ]; then mv "$root/usr/etc" "$root/etc"; fi
  # Stripped programs (the debug symbols stay in the build folder).
  find "$root" -type f \( -perm -u+x -o -name '*.so' \) -exec sh -c \
    'file -b "$1" | grep -q "^ELF" && strip --strip-unneeded --remove-section=.comment --remove-section=.note "$1"; chmod 0755 "$1"' sh {} \;
  find "$root" -type d -exec chmod 0755 {} +
  find "$root" -type f ! -perm -u+x -exec chmod 0644 {} +
  [ -f "$root/etc/bramble-server/environment" ] && chmod 0600 "$root/etc/bramble-server/environment"
  local doc="$root/usr/share/doc/$1"
  mkdir -p "$doc"
  cp packaging/debian/copyright "$doc/copyright"
  chmod 0644 "$doc/copyright"
  printf '%s (%s) bookworm; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' "$1" "$version" "$version" \
    "$maintainer" "$(date -R -d @"$(git log -1 --format=%ct 2>/dev/null || date +%s)")" | gzip -9n >"$doc/changelog.gz"
  chmod 0644 "$doc/changelog.gz"
}

# shlibs ROOT: the Debian packages of the libraries the ELF files under ROOT link.
shlibs() {
  local root=$1 files
  files=$(find "$root" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF"' sh {} \; -print)
  mkdir -p "$work/shlibs/debian"
  printf 'Source: bramble\nMaintainer: %s\n\nPackage: shlibs\nArchitecture: any\n' "$maintainer" >"$work/shlibs/debian/control"
  # shellcheck disable=SC2086
  (cd "$work/shlibs" && dpkg-shlibdeps -O $files 2>/dev/null) | sed -n 's/^shlibs:Depends=//p'
}

# control NAME DEPENDS RECOMMENDS SECTION SUMMARY DESCRIPTION
control() {
  local root="$work/$1"
  mkdir -p "$root/DEBIAN"
  {
    echo "Package: $1"
    echo "Version: $version"
    echo "Architecture: $arch"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)"
    echo "Depends: $2"
    [ -n "$3" ] && echo "Recommends: $3"
    echo "Section: $4"
    echo "Priority: optional"
    echo "Homepage: https://bramble.example.org/"
    echo "Description: $5"
    printf '%s\n' "$6" | fold -s -w 76 | sed 's/ *$//; s/^/ /'
  } >"$root/DEBIAN/control"
  (cd "$root" && find . -path ./DEBIAN -prune -o -type f -print | sed 's|^\./||' | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
  chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
}

build_deb() {
  dpkg-deb --root-owner-group -Zxz --build "$work/$1" "$out/${1}_${version}_${arch}.deb" >/dev/null
  echo "[ Package ] $out/${1}_${version}_${arch}.deb"
}

# The app.
stage bramble app
control bramble "$(shlibs "$work/bramble"), gstreamer1.0-plugins-base, gstreamer1.0-plugins-good" \
  "libgl1-mesa-dri, fonts-dejavu-core" misc \
  "children's app of the TV show Bramble a Fidget, in Welsh and English" \
  "Race the show's dogs by tapping or shouting, make funky photos of your dog with stickers, watch the show's videos, answer the question of the week and send Bramble a message or a photo. The app speaks Welsh and English."
build_deb bramble

# The server, with its unit, its system user (made on install) and its state folder (kept on removal).
stage bramble-server server
control bramble-server "$(shlibs "$work/bramble-server"), adduser" "nginx-light | nginx" net \
  "content server of the Bramble a Fidget app" \
  "Serves the app's documents, the weekly poll, the picture upload and mail scripts, the video feed and the player page, with an admin command line and a staff desk. Runs as the systemd service bramble-server.service on /var/lib/bramble-server; a sample nginx site is in /usr/share/bramble-server/deploy/."
for script in postinst prerm postrm; do
  install -m 0755 "packaging/debian/bramble-server.$script" "$work/bramble-server/DEBIAN/$script"
done
echo /etc/bramble-server/environment >"$work/bramble-server/DEBIAN/conffiles"
chmod 0644 "$work/bramble-server/DEBIAN/conffiles"
build_deb bramble-server

# lintian: no errors (warnings and notes are printed).
lintian --fail-on error --no-tag-display-limit "$out/bramble_${version}_${arch}.deb" "$out/bramble-server_${version}_${arch}.deb"
echo "[ Package ] lintian: no errors"

if [ "$check" = 1 ]; then
  scripts/nginx-check.sh --build "$build" --debs "$out/bramble_${version}_${arch}.deb" "$out/bramble-server_${version}_${arch}.deb"
fi
