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
# Wine reads the locale name itself (Japanese by default); no Linux locale needs to exist.
locale=${LC_ALL:-ja_JP.UTF-8}
exe="$BUILD/$arch/bin/Banrei.exe"
# A record file given as a path of this machine is handed to the program as a Windows path.
args=()
for a in "$@"; do
  if [ -f "$a" ]; then args+=("Z:$(readlink -f "$a" | sed 's#/#\\#g')"); else args+=("$a"); fi
done
set -- "${args[@]+"${args[@]}"}"
if [ -n "${DISPLAY:-}" ]; then
  exec env LC_ALL="$locale" "$WINELOADER" "$exe" "$@"
else
  exec env LC_ALL="$locale" xvfb-run -a -s "-screen 0 1280x1024x24" "$WINELOADER" "$exe" "$@"
fi
