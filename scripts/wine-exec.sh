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
# Wine reads the locale name itself; no Linux locale needs to be generated for it.
exec env LC_ALL="$locale" "$WINELOADER" "$@"
