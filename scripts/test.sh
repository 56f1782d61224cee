#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds Banrei and every test program, and runs all tests
# under Wine on a virtual X display. Exits non-zero when any test fails. Arguments go to CTest
# (e.g. -R SgfWriter).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
bash "$here/setup.sh"
export BANREI_I686_MODE; BANREI_I686_MODE=$(i686_mode)
arch=$(test_arch)
echo "test: testing $(describe_arch "$arch")"

# The shipped program is always built as 32-bit. The x86_64 build is compiled too (with
# warnings as errors) so that both stay sound: always in CI (CI=true) and wherever its tests
# run; elsewhere BANREI_BOTH_ARCHS=1 asks for it.
bash "$here/build.sh" i686
if [ "$arch" = x86_64 ] || [ "${CI:-}" = true ] || [ "${BANREI_BOTH_ARCHS:-}" = 1 ]; then
  bash "$here/build.sh" x86_64
fi
file "$BUILD/i686/bin/Banrei.exe" | grep -q 'PE32 executable (GUI) Intel 80386' \
  || { echo "test: Banrei.exe is not a 32-bit GUI program" >&2; exit 1; }
if i686-w64-mingw32-objdump -p "$BUILD/i686/bin/Banrei.exe" | grep -iE 'DLL Name: (libstdc|libgcc|libwinpthread|zlib|libpng)'; then
  echo "test: Banrei.exe needs MinGW DLLs beside it; it must be linked statically" >&2; exit 1
fi

wine_prefix "$arch"
export BANREI_BUILD_DIR="$BUILD/$arch"
rc=0
wine_wrap "$arch" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$WINESERVER" -p
  # The desktop and its fonts are made before the first test, by a process whose output goes
  # nowhere and which lives until the end of the run.
  ready="$BANREI_BUILD_DIR/tests/desktop-ready"
  rm -f "$ready"
  LC_ALL=ja_JP.UTF-8 "$WINELOADER" "$BANREI_BUILD_DIR/tests/desktop_keeper.exe" \
    "Z:$(echo "$ready" | sed "s#/#\\\\#g")" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 600); do [ -f "$ready" ] && break; sleep 0.2; done
  [ -f "$ready" ] || echo "test: the Wine desktop did not start within two minutes" >&2
  ctest --test-dir "$BANREI_BUILD_DIR" -j "$(nproc)" --output-on-failure --timeout 300 "$@"
  rc=$?
  "$WINESERVER" -k 2>/dev/null
  exit $rc' _ "$@" || rc=$?
echo "test: tested $(describe_arch "$arch")"
exit $rc
