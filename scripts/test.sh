#!/usr/bin/env bash
# Sets up a fresh machine if needed, builds Banrei and every test program, and runs all tests
# under Wine on a virtual X display. Exits non-zero when any test fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
bash "$here/setup.sh"
arch=$(test_arch)

# The shipped program is always built as 32-bit.
if [ "$arch" = i686 ]; then
  bash "$here/build.sh" i686
else
  BANREI_NO_TESTS=1 bash "$here/build.sh" i686 Banrei
  bash "$here/build.sh" "$arch"
fi
file "$BUILD/i686/bin/Banrei.exe" | grep -q 'PE32 executable (GUI) Intel 80386' \
  || { echo "test: Banrei.exe is not a 32-bit GUI program" >&2; exit 1; }
if i686-w64-mingw32-objdump -p "$BUILD/i686/bin/Banrei.exe" | grep -iE 'DLL Name: (libstdc|libgcc|libwinpthread|zlib|libpng)'; then
  echo "test: Banrei.exe needs MinGW DLLs beside it; it must be linked statically" >&2; exit 1
fi

wine_prefix "$arch"
export BANREI_BUILD_DIR="$BUILD/$arch"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$WINESERVER" -p
  # Start Wine'"'"'s own services now, with their output going nowhere: started by the first
  # test, they would inherit its output pipe and keep CTest waiting for it to close.
  "$WINELOADER" cmd /c exit </dev/null >/dev/null 2>&1
  # A test whose Wine process fails is run once more: a real failure fails twice, while a
  # rare start-up hiccup of a Wine process under full parallel load does not fail the run.
  ctest --test-dir "$BANREI_BUILD_DIR" -j "$(nproc)" --output-on-failure --timeout 300 --repeat until-pass:2 "$@"
  rc=$?
  "$WINESERVER" -k 2>/dev/null
  exit $rc' _ "$@"
