#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds Banrei and starts it under Wine. Arguments are
# passed to the program (a record file, "MOVIE", "LOCALE=1033", ...).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
bash "$here/setup.sh"
arch=$(test_arch)
BANREI_NO_TESTS=1 bash "$here/build.sh" "$arch" Banrei
wine_prefix "$arch" run
export LC_ALL=${LC_ALL:-ja_JP.UTF-8}
exe="$BUILD/$arch/bin/Banrei.exe"
if [ -n "${DISPLAY:-}" ]; then
  exec "$WINELOADER" "$exe" "$@"
else
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$WINELOADER" "$exe" "$@"
fi
