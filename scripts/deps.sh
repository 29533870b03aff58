#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need (only those missing).
# --package: also what scripts/package.sh needs to build, check and try the .deb files.
# --samples: also what server/sample/make-samples.sh needs to redraw the sample videos.
set -euo pipefail
PKGS=(g++ cmake ninja-build pkgconf qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-webengine-dev
      qt6-websockets-dev libqt6opengl6-dev libxkbcommon-dev libpugixml-dev libcpp-httplib-dev
      libsqlite3-dev libcurl4-openssl-dev libmicrohttpd-dev fonts-comic-neue python3-fonttools
      gstreamer1.0-plugins-base gstreamer1.0-plugins-good fontconfig fonts-dejavu-core libgl1-mesa-dri
      xvfb xauth pulseaudio pulseaudio-utils espeak-ng sox libxml2-utils clang-14 libfuzzer-14-dev
      libjpeg62-turbo-dev curl systemd libsodium-dev chromium chromium-driver python3-selenium python3-h11
      desktop-file-utils appstream file)
for option in "$@"; do
  case "$option" in
    --package) PKGS+=(dpkg-dev lintian nginx-light openssl libnss3-tools) ;;
    --samples) PKGS+=(ffmpeg librsvg2-bin) ;;
    *) echo "usage: $0 [--package] [--samples]" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "[ deps ] installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
