#!/usr/bin/env bash
# Fuzzing on demand (not in CI): builds the fuzz targets with clang and libFuzzer (address and
# undefined-behaviour sanitizers) into build-fuzz/ and runs them side by side, each for
# --seconds (default 600). Targets are named AREA/NAME after tests/fuzz/AREA/fuzz_NAME.cpp;
# without names, every target of every area runs. The app's targets compile the app's parser
# sources with clang and link the rest of the app from the normal build (build/, made first).
#
#   tests/fuzz/run.sh [--seconds S] [--jobs N] [server/multipart server/form ...]
#
# Each target starts from its corpus (tests/fuzz/AREA/corpus/NAME/, copied into build-fuzz/);
# a crashing input is left in build-fuzz/crashes/ and the run ends with exit status 1. Add a
# mended crasher to the target's corpus so that CTest replays it from then on.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds=600
jobs=4
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    */*) targets+=("$1"); shift ;;
    *) echo "usage: $0 [--seconds S] [--jobs N] [AREA/NAME ...]" >&2; exit 2 ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/*/fuzz_*.cpp; do
    n="$(basename "$f" .cpp)"; targets+=("$(basename "$(dirname "$f")")/${n#fuzz_}")
  done
fi
cxx="${CXX_FUZZ:-clang++-14}"
command -v "$cxx" >/dev/null || { echo "[ Fuzz ] $cxx is missing (scripts/deps.sh installs clang-14 and libfuzzer-14-dev)" >&2; exit 2; }

out="$root/build-fuzz"
mkdir -p "$out/bin" "$out/crashes" "$out/logs"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
# The sources each area's targets need besides their own file.
declare -A sources=(
  [server]="$root/server/src/MultipartReader.cpp $root/server/src/TextCodec.cpp $root/server/src/JpegCheck.cpp $root/server/src/Files.cpp $root/server/src/StaticFiles.cpp $root/server/src/ClientAddress.cpp $root/server/src/RequestHead.cpp $root/server/src/HttpRequest.cpp"
)
declare -A includes=([server]="-I$root/server/src")
declare -A libs=([server]="-ljpeg")
if printf '%s\n' "${targets[@]}" | grep -q '^app/'; then
  qt_modules="Qt6Core Qt6Gui Qt6Widgets Qt6Network Qt6Multimedia Qt6OpenGL Qt6OpenGLWidgets Qt6Svg Qt6SvgWidgets Qt6WebEngineWidgets Qt6DBus"
  echo "[ Fuzz ] building the app library (build/) for the app's targets"
  [ -f "$root/build/build.ninja" ] || cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  cmake --build "$root/build" --target app >/dev/null
  sources[app]="$root/src/content/LibraryFile.cpp $root/src/content/SpriteFrame.cpp $root/src/platform/io/XmlLoader.cpp $root/src/screens/online/VideoFeed.cpp $root/src/platform/io/BridgeMessage.cpp $root/src/platform/webview/WebViewBridge.cpp $root/src/platform/webview/NavigationRule.cpp $root/src/screens/online/Poll.cpp $root/src/platform/io/ImageDecoder.cpp $root/src/content/DocumentShape.cpp"
  # shellcheck disable=SC2086
  includes[app]="-fPIC -I$root/src -I$root/build/src/generated $(pkg-config --cflags $qt_modules pugixml)"
  # shellcheck disable=SC2086
  layers=""
  for layer in app screens platform_automation ui content libraryfile core platform_webview platform_device platform_display platform_gl platform_io; do
    layers="$layers $root/build/src/lib$layer.a"
  done
  libs[app]="-Wl,--start-group$layers -Wl,--end-group $(pkg-config --libs $qt_modules pugixml libjpeg)"
fi
for t in "${targets[@]}"; do
  area="${t%%/*}"; name="${t#*/}"
  src="$here/$area/fuzz_$name.cpp"
  [ -f "$src" ] || { echo "[ Fuzz ] no target $t ($src)" >&2; exit 2; }
  echo "[ Fuzz ] building $t"
  # shellcheck disable=SC2086
  "$cxx" "${flags[@]}" ${includes[$area]:-} "$src" ${sources[$area]:-} ${libs[$area]:-} -o "$out/bin/${area}_$name"
  mkdir -p "$out/corpus/${area}_$name"
  cp -n "$here/$area/corpus/$name/"* "$out/corpus/${area}_$name/" 2>/dev/null || true
done

echo "[ Fuzz ] running ${#targets[@]} targets, $jobs at a time, ${seconds}s each"
run_one() {
  local t="$1" area="${1%%/*}" name="${1#*/}"
  local log="$out/logs/${area}_$name.log"
  if QT_QPA_PLATFORM=offscreen "$out/bin/${area}_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$out/crashes/${area}_$name-" -print_final_stats=1 \
       "$out/corpus/${area}_$name" >"$log" 2>&1; then
    echo "[ Fuzz ] $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, 0 crashes, corpus $(ls "$out/corpus/${area}_$name" | wc -l) inputs"
  else
    echo "[ Fuzz ] $t: CRASH, see $log and $out/crashes/"
    return 1
  fi
}
export -f run_one
export out seconds
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} || status=1
exit $status
