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
  cmake ninja-build googletest file patch xz-utils ca-certificates locales
  python3 espeak-ng lame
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
  apt-get update -qq || { echo "setup: apt-get update failed" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
    || { echo "setup: installing ${missing[*]} failed" >&2; exit 1; }
fi

# Wine converts file names and command-line arguments through the Unix locale it runs under:
# without these locales every non-ASCII file name fails.
for loc in ja_JP en_US; do
  if ! locale -a 2>/dev/null | grep -qix "$loc.utf-\?8"; then
    if [ "$(id -u)" != 0 ]; then
      echo "setup: the locale $loc.UTF-8 is missing and generating it needs root" >&2
      exit 1
    fi
    localedef -i "$loc" -f UTF-8 "$loc.UTF-8" \
      || { echo "setup: could not generate the locale $loc.UTF-8" >&2; exit 1; }
  fi
done

# A private apt configuration in folder $1 (the machine's own sources stay as they are), with
# entries derived from the machine's Debian entries so that no host is written here:
# "src" gives bookworm's source packages, "backports" bookworm-backports' binary packages.
# Sets APTOPT and updates the private lists.
private_apt() {
  local apt=$1 kind=$2
  rm -rf "$apt"; mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    if [ "$kind" = src ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$apt/parts/private.sources"
    else
      # The stanza of bookworm itself (not the security archive), with the backports suite.
      awk -v RS= -v ORS='\n\n' '/Suites:[^\n]*bookworm( |\n|$)/ && !/security/' /etc/apt/sources.list.d/debian.sources \
        | sed 's/^Suites:.*/Suites: bookworm-backports/' > "$apt/parts/private.sources"
    fi
  else
    if [ "$kind" = src ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$apt/parts/private.list"
    else
      grep -E '^deb .* bookworm ' /etc/apt/sources.list | grep -v security \
        | sed 's/ bookworm / bookworm-backports /' > "$apt/parts/private.list"
    fi
  fi
  [ -s "$apt/parts/private.sources" ] || [ -s "$apt/parts/private.list" ] \
    || { echo "setup: no Debian bookworm entry in this machine's apt sources to derive $kind entries from" >&2; return 1; }
  APTOPT=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts"
          -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
  apt-get "${APTOPT[@]}" update -qq || { echo "setup: apt could not read the $kind package lists" >&2; return 1; }
}

# qemu-i386 from bookworm-backports' qemu-user (version 10; bookworm's own 7.2 ignores Wine's
# address hints and is about a hundred times slower), unpacked into the build folder: it runs
# the 32-bit Wine where the kernel cannot, inside a private namespace only (ns_run).
fetch_qemu() {
  [ -x "$QEMU_I386" ] && return 0
  local apt="$DEPS/apt-qemu" dl="$DEPS/download-qemu"
  rm -rf "$dl"; mkdir -p "$dl"
  private_apt "$apt" backports
  (cd "$dl" && apt-get "${APTOPT[@]}" download -qq qemu-user) \
    || { echo "setup: could not download qemu-user from bookworm-backports" >&2; return 1; }
  dpkg-deb -x "$dl"/qemu-user_*.deb "$dl/x"
  mkdir -p "$(dirname "$QEMU_I386")"
  cp "$dl/x/usr/bin/qemu-i386" "$QEMU_I386.part" && mv "$QEMU_I386.part" "$QEMU_I386"
  rm -rf "$dl" "$apt"
}

# libpng from Debian's own source package (with Debian's patches), built static for each
# MinGW architecture we need and cached under build/deps.
build_libpng() {
  local arch=$1
  local prefix="$DEPS/$arch/libpng"
  [ -f "$prefix/lib/libpng.a" ] && return 0
  local src="$DEPS/src/libpng"
  if [ ! -f "$src/png.h" ]; then
    local dl="$DEPS/download" apt="$DEPS/apt"
    rm -rf "$dl"; mkdir -p "$dl"
    private_apt "$apt" src
    (cd "$dl" && apt-get "${APTOPT[@]}" source --download-only -qq libpng1.6/bookworm) \
      || { echo "setup: could not download Debian's libpng1.6 source package" >&2; return 1; }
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
  mkdir -p "$DEPS/$arch"
  rm -rf "$b"
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$arch.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_LIBRARY="/usr/$triplet/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triplet/include" >"$b.log" 2>&1 \
    && cmake --build "$b" --target install >>"$b.log" 2>&1 \
    || { echo "setup: building libpng for $arch failed; see $b.log" >&2; return 1; }
  rm -f "$b.log"
  rm -rf "$b"
}

# Where the kernel cannot run 32-bit programs, qemu-user can (Linux 6.7 or later).
if [ "$(BANREI_I686_MODE= i686_mode)" = none ] && [ -x /usr/lib/wine/wine ]; then
  fetch_qemu || echo "setup: without qemu-user the tests fall back to the x86_64 build" >&2
fi

build_libpng i686
build_libpng x86_64
echo "setup: done (tests run as $(test_arch): $(describe_arch "$(test_arch)"))"
