#!/usr/bin/env bash
# Builds Banrei and the start-up benchmark and runs it under Wine on a virtual display:
# start-up to the main window's first paint with an empty data folder, over several runs.
#   scripts/bench_startup.sh [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
export BANREI_I686_MODE; BANREI_I686_MODE=$(i686_mode)
arch=$(test_arch)
echo "bench: $(describe_arch "$arch")"
bash "$here/build.sh" "$arch" Banrei bench_app_startup
wine_prefix "$arch"
export LC_ALL=ja_JP.UTF-8
wine_wrap "$arch" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$WINESERVER" -p
  "$WINELOADER" cmd /c exit </dev/null >/dev/null 2>&1
  "$WINELOADER" "$0" "$1"
  rc=$?
  "$WINESERVER" -k 2>/dev/null
  exit $rc' "$BUILD/$arch/bench/bench_app_startup.exe" "${1:-10}"
