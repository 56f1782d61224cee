#!/usr/bin/env bash
# Installs everything Banrei needs to build and test on a Debian (bookworm) machine, as root,
# from Debian's packages only, and builds libpng for MinGW into the build folder.
# Idempotent: a second run finds everything in place and returns within seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"

packages=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-tools libz-mingw-w64-dev
  wine wine32:i386 wine64
  xvfb xauth fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core fonts-wine
  cmake ninja-build googletest file patch xz-utils ca-certificates
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# libpng from Debian's own source package (with Debian's patches), built static for each
# MinGW architecture we need and cached under build/deps.
build_libpng() {
  local arch=$1
  local prefix="$DEPS/$arch/libpng"
  [ -f "$prefix/lib/libpng.a" ] && return 0
  local src="$DEPS/src/libpng"
  if [ ! -f "$src/png.h" ]; then
    local dl="$DEPS/download" apt="$DEPS/apt"
    rm -rf "$dl" "$apt"; mkdir -p "$dl" "$apt/lists/partial" "$apt/cache/archives/partial"
    # Source entries derived from the machine's own Debian entries (no host written here).
    local srclist="$apt/sources.list"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$apt/debian-src.sources"
      srclist=/dev/null
      local parts="$apt/parts"; mkdir -p "$parts"; cp "$apt/debian-src.sources" "$parts/"
      APTOPT=(-o Dir::Etc::SourceList=$srclist -o Dir::Etc::SourceParts=$parts)
    else
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$srclist"
      APTOPT=(-o Dir::Etc::SourceList=$srclist -o Dir::Etc::SourceParts=/nonexistent)
    fi
    APTOPT+=(-o Dir::State::Lists=$apt/lists -o Dir::Cache=$apt/cache -o APT::Sandbox::User=root)
    apt-get "${APTOPT[@]}" update -qq
    (cd "$dl" && apt-get "${APTOPT[@]}" source --download-only -qq libpng1.6/bookworm)
    rm -rf "$src"; mkdir -p "$src"
    tar -xzf "$dl"/libpng1.6_*.orig.tar.gz -C "$src" --strip-components=1
    tar -xJf "$dl"/libpng1.6_*.debian.tar.xz -C "$src"
    grep -v '^#' "$src/debian/patches/series" | while read -r p; do
      [ -n "$p" ] && patch -s -p1 -d "$src" < "$src/debian/patches/$p"
    done
    rm -rf "$dl" "$apt"
  fi
  local triplet; triplet=$(triplet_of "$arch")
  local b="$DEPS/$arch/libpng-build"
  rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$arch.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_LIBRARY="/usr/$triplet/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triplet/include" >/dev/null
  cmake --build "$b" --target install >/dev/null
  rm -rf "$b"
}

build_libpng i686
[ "$(test_arch)" = i686 ] || build_libpng "$(test_arch)"
echo "setup: done (tests run as $(test_arch))"
