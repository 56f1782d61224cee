# Shared paths and helpers of the build and test scripts (sourced, not run).
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

# A failing step names itself before the script ends (set -e alone ends it silently).
set -E
trap 'echo "${0##*/}: step failed (exit $?): $BASH_COMMAND" >&2' ERR
DEPS="$BUILD/deps"

triplet_of() { case "$1" in i686) echo i686-w64-mingw32 ;; x86_64) echo x86_64-w64-mingw32 ;; esac; }

QEMU_I386="$DEPS/qemu/qemu-i386"

# Runs a command in a private user and mount namespace with a binfmt_misc of its own (Linux 6.7
# or later): "plain" registers nothing, so no handler of the machine's can run a program there;
# "qemu" registers qemu-i386 for i386 ELF programs (flags F and P). Nothing outside the namespace
# changes: a global entry would switch every other Wine user on the machine to the emulator.
# Exits 125 when such a namespace cannot be made here.
ns_run() {
  local mode=$1; shift
  local entry=""
  if [ "$mode" = qemu ]; then
    entry=":banrei-i386:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00"
    entry+=":\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff"
    entry+=":$QEMU_I386:FP"
  fi
  BANREI_NS_ENTRY=$entry unshare --user --map-root-user --mount bash -c '
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || exit 125
    if [ -n "$BANREI_NS_ENTRY" ]; then
      printf "%s" "$BANREI_NS_ENTRY" > /proc/sys/fs/binfmt_misc/register 2>/dev/null || exit 125
    fi
    unset BANREI_NS_ENTRY
    exec "$@"' _ "$@" 2>/dev/null || return $?
}

# How this machine runs 32-bit (i686) Windows programs, decided from what actually runs:
#   native  the kernel runs the 32-bit Wine itself (tried where no binfmt handler can step in);
#   qemu    only through qemu-i386 in a private namespace (ns_run qemu);
#   none    not at all: the tests fall back to the x86_64 build.
# BANREI_I686_MODE overrides the probe (and carries its answer to the scripts it starts).
i686_mode() {
  if [ -n "${BANREI_I686_MODE:-}" ]; then echo "$BANREI_I686_MODE"; return; fi
  local wine32=/usr/lib/wine/wine rc=0
  [ -x "$wine32" ] || { echo none; return; }
  ns_run plain timeout 30 "$wine32" --version >/dev/null 2>&1 || rc=$?
  if [ $rc = 0 ]; then echo native; return; fi
  if [ $rc = 125 ]; then
    # No private binfmt_misc here: whatever runs the 32-bit loader directly is what the tests get.
    if timeout 30 "$wine32" --version >/dev/null 2>&1; then echo native; else echo none; fi
    return
  fi
  if [ -x "$QEMU_I386" ] && ns_run qemu timeout 60 "$wine32" --version >/dev/null 2>&1; then
    echo qemu
  else
    echo none
  fi
}

# The architecture whose programs the tests and the run command use: i686, the build that
# ships, wherever it can run; else x86_64. BANREI_TEST_ARCH overrides it.
test_arch() {
  if [ -n "${BANREI_TEST_ARCH:-}" ]; then echo "$BANREI_TEST_ARCH"; return; fi
  if [ "$(i686_mode)" = none ]; then echo x86_64; else echo i686; fi
}

# Runs a command the way Windows programs of arch run here: inside the qemu namespace when the
# i686 build can only run through qemu, else directly.
wine_wrap() {
  local arch=$1; shift
  if [ "$arch" = i686 ] && [ "$(i686_mode)" = qemu ]; then ns_run qemu "$@"; else "$@"; fi
}

# One line that says which build the tests or the run command use, and how.
describe_arch() {
  local arch=$1
  if [ "$arch" = i686 ]; then
    case "$(i686_mode)" in
      native) echo "the 32-bit build that ships (i686), under 32-bit Wine run by the kernel" ;;
      qemu) echo "the 32-bit build that ships (i686), under 32-bit Wine through qemu-user in a private namespace" ;;
      *) echo "the 32-bit build (i686), forced by BANREI_TEST_ARCH, although this machine cannot run it" ;;
    esac
  else
    echo "the x86_64 build: THE SHIPPED 32-BIT BUILD WAS NOT RUN (this machine cannot run 32-bit programs)"
  fi
}

wine_loader() { case "$1" in i686) echo /usr/lib/wine/wine ;; *) echo /usr/lib/wine/wine64 ;; esac; }
wine_server() {
  case "$1" in
    # Under qemu the 64-bit server serves the 32-bit prefix at native speed.
    i686) if [ "$(i686_mode)" = qemu ] && [ -x /usr/lib/wine/wineserver64 ]; then echo /usr/lib/wine/wineserver64
          elif [ -x /usr/lib/wine/wineserver32 ]; then echo /usr/lib/wine/wineserver32
          else echo /usr/lib/wine/wineserver; fi ;;
    *) [ -x /usr/lib/wine/wineserver64 ] && echo /usr/lib/wine/wineserver64 || echo /usr/lib/wine/wineserver ;;
  esac
}

# Wine environment for one architecture, with its prefix inside the build folder so that a
# test run never touches a user's own prefix. The second argument "run" picks the prefix of the
# run command, whose windows are ordinary X windows; the test prefix puts every window in one
# virtual desktop, since on a bare X display Wine waits up to two seconds each time a
# top-level window is hidden or destroyed.
wine_env() {
  local arch=$1
  export WINEPREFIX="$BUILD/wineprefix-$arch"
  [ "${2:-}" = run ] && WINEPREFIX="$BUILD/wineprefix-run-$arch"
  export WINEARCH=$([ "$arch" = i686 ] && echo win32 || echo win64)
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINELOADER; WINELOADER=$(wine_loader "$arch")
  export WINESERVER; WINESERVER=$(wine_server "$arch")
}

# Creates the prefix once, with the font substitutes the program's face names need: the
# Japanese faces, and the English interface's dialog face, drawn with the scalable DejaVu Sans
# (the Japanese fonts draw small Latin text from their bitmaps).
wine_prefix() {
  local arch=$1 kind=${2:-tests}
  wine_env "$arch" "$kind"
  [ -f "$WINEPREFIX/.banrei-ready-4" ] && return 0
  rm -rf "$WINEPREFIX"
  wine_wrap "$arch" "$WINELOADER" wineboot -i >/dev/null 2>&1 || echo "wine: wineboot reported a problem creating $WINEPREFIX" >&2
  local reg="$BUILD/fonts-$arch.reg"
  cat > "$reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="IPAPGothic"
"MS Shell Dlg 2"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"MS PGothic"="IPAPGothic"
"MS Gothic"="IPAGothic"
"ＭＳ 明朝"="IPAMincho"
"ＭＳ Ｐ明朝"="IPAPMincho"
"Meiryo"="IPAPGothic"
"メイリオ"="IPAPGothic"
"Microsoft Sans Serif"="DejaVu Sans"
REG
  if [ "$kind" = tests ]; then
    printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n"Desktop"="Default"\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n"Default"="1280x1024"\n' >> "$reg"
  fi
  iconv -f UTF-8 -t UTF-16LE "$reg" | { printf '\xff\xfe'; cat; } > "$reg.u16"
  wine_wrap "$arch" "$WINELOADER" regedit /S "$(winepath_of "$reg.u16")" >/dev/null 2>&1 \
    || wine_wrap "$arch" "$WINELOADER" regedit "$reg.u16" >/dev/null 2>&1 \
    || { echo "wine: could not write the font substitutes into $WINEPREFIX ($WINELOADER regedit failed)" >&2; return 1; }
  wine_wrap "$arch" "$WINESERVER" -w || { echo "wine: $WINESERVER did not finish setting up $WINEPREFIX" >&2; return 1; }
  touch "$WINEPREFIX/.banrei-ready-4"
}

winepath_of() { echo "Z:$(echo "$1" | sed 's#/#\\#g')"; }
