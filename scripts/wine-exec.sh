#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest (the cross-compiling emulator). The test
# script has already exported the Wine environment; BANREI_LOCALE picks the interface locale.
case "${BANREI_LOCALE:-ja}" in
  en) locale=en_US.UTF-8 ;;
  *)  locale=ja_JP.UTF-8 ;;
esac
if [ -z "${WINELOADER:-}" ]; then
  . "$(dirname "$0")/common.sh"
  wine_env "$(test_arch)"
fi
# The locale sets the Windows code page and user locale; Wine also converts file names and
# arguments through it, so it must exist on the machine (scripts/setup.sh generates it).
exec env LC_ALL="$locale" "$WINELOADER" "$@"
