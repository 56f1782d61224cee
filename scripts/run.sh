#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds Banrei and starts it under Wine. Arguments are
# passed to the program (a record file, "MOVIE", "LOCALE=1033", ...).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
bash "$here/setup.sh"
export BANREI_I686_MODE; BANREI_I686_MODE=$(i686_mode)
arch=$(test_arch)
echo "run: starting $(describe_arch "$arch")"
BANREI_NO_TESTS=1 bash "$here/build.sh" "$arch" Banrei
wine_prefix "$arch" run
# The interface is Japanese unless LC_ALL names another locale (the program's LOCALE=1033
# argument also gives the English interface); Wine converts file names through it.
locale=${LC_ALL:-ja_JP.UTF-8}
exe="$BUILD/$arch/bin/Banrei.exe"
# A record file given as a path of this machine is handed to the program as a Windows path.
args=()
for a in "$@"; do
  if [ -f "$a" ]; then args+=("Z:$(readlink -f "$a" | sed 's#/#\\#g')"); else args+=("$a"); fi
done
set -- "${args[@]+"${args[@]}"}"
if [ -n "${DISPLAY:-}" ]; then
  wine_wrap "$arch" env LC_ALL="$locale" "$WINELOADER" "$exe" "$@"
else
  echo "run: no DISPLAY is set, so Banrei starts on an invisible virtual display (Xvfb)." >&2
  echo "run: to see it, start it from a desktop session, or run an Xvfb yourself and look at it," >&2
  echo "run: e.g. 'Xvfb :5 & DISPLAY=:5 bash scripts/run.sh' and 'DISPLAY=:5 import -window root shot.png'." >&2
  wine_wrap "$arch" env LC_ALL="$locale" xvfb-run -a -s "-screen 0 1280x1024x24" "$WINELOADER" "$exe" "$@"
fi
