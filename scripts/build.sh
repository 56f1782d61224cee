#!/usr/bin/env bash
# Configures and builds one architecture: scripts/build.sh ARCH [targets...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
arch=$1; shift
tests=ON
[ "${BANREI_NO_TESTS:-}" = 1 ] && tests=OFF
cmake -S "$ROOT" -B "$BUILD/$arch" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$arch.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/wine-exec.sh" \
  -DBANREI_TESTS=$tests -DBANREI_WERROR=ON >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$BUILD/$arch" --target "$@"
else
  cmake --build "$BUILD/$arch"
fi
