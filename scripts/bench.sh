#!/usr/bin/env bash
# Builds the named benchmarks (tests/bench/<name>.cpp) and runs each under Wine on a virtual
# display, one after another, printing their figures and the machine's processor count.
#   scripts/bench.sh board_drawing board_timer ...   (no names: every benchmark but app_startup)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
export BANREI_I686_MODE; BANREI_I686_MODE=$(i686_mode)
arch=$(test_arch)
echo "bench: $(describe_arch "$arch")"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$ROOT"/tests/bench/*.cpp; do
    n=$(basename "$f" .cpp)
    [ "$n" = app_startup ] || names+=("$n")
  done
fi
bash "$here/build.sh" "$arch" "${names[@]/#/bench_}"
wine_prefix "$arch"
echo "processors: $(nproc)"
wine_wrap "$arch" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$WINESERVER" -p
  "$WINELOADER" cmd /c exit </dev/null >/dev/null 2>&1
  rc=0
  for name in "${@:2}"; do
    echo "== $name"
    "$WINELOADER" "$1/bench_$name.exe" || { echo "bench: $name failed" >&2; rc=1; }
  done
  "$WINESERVER" -k 2>/dev/null
  exit $rc' _ "$BUILD/$arch/bench" "${names[@]}"
