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
# The Windows locale follows the interface asked for (Japanese by default, English with
# LOCALE=<id>); Wine also converts file names through it, so it must exist (setup generates it).
locale=ja_JP.UTF-8
for a in "$@"; do
  n=${a#LOCALE=}
  if [ "$n" != "$a" ] && [[ "$n" =~ ^[0-9]+$ ]] && (( (10#$n & 0xFF) != 0x11 )); then locale=en_US.UTF-8; fi
done
locale=${LC_ALL:-$locale}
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
  echo "run: no DISPLAY is set, so Banrei starts on an invisible virtual display (Xvfb) and ends with it." >&2
  echo "run: to see it, run this command in a desktop session, or start a display first and look at it:" >&2
  echo "run:   Xvfb :9 -screen 0 1280x1024x24 & DISPLAY=:9 bash scripts/run.sh ...; import -display :9 -window root shot.png" >&2
  wine_wrap "$arch" env LC_ALL="$locale" xvfb-run -a -s "-screen 0 1280x1024x24" "$WINELOADER" "$exe" "$@"
fi
