# Shared paths and helpers of the build and test scripts (sourced, not run).
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

# A failing step names itself before the script ends (set -e alone ends it silently).
set -E
trap 'echo "${0##*/}: step failed (exit $?): $BASH_COMMAND" >&2' ERR
DEPS="$BUILD/deps"

triplet_of() { case "$1" in i686) echo i686-w64-mingw32 ;; x86_64) echo x86_64-w64-mingw32 ;; esac; }

# The architecture whose programs this machine can run under Wine. Banrei ships as i686; a
# kernel without 32-bit support cannot run 32-bit Wine, and there the tests (and the run
# command) use an x86_64 build of the same sources. BANREI_TEST_ARCH overrides the probe.
test_arch() {
  if [ -n "${BANREI_TEST_ARCH:-}" ]; then echo "$BANREI_TEST_ARCH"; return; fi
  if [ -x /usr/lib/wine/wine ] && timeout 20 /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo i686
  else
    echo x86_64
  fi
}

wine_loader() { case "$1" in i686) echo /usr/lib/wine/wine ;; *) echo /usr/lib/wine/wine64 ;; esac; }
wine_server() {
  case "$1" in
    i686) [ -x /usr/lib/wine/wineserver32 ] && echo /usr/lib/wine/wineserver32 || echo /usr/lib/wine/wineserver ;;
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
# Japanese faces, and the English interface's dialog face, which Wine draws with its own
# scalable Tahoma.
wine_prefix() {
  local arch=$1 kind=${2:-tests}
  wine_env "$arch" "$kind"
  [ -f "$WINEPREFIX/.banrei-ready-3" ] && return 0
  rm -rf "$WINEPREFIX"
  "$WINELOADER" wineboot -i >/dev/null 2>&1 || echo "wine: wineboot reported a problem creating $WINEPREFIX" >&2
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
"Microsoft Sans Serif"="Tahoma"
REG
  if [ "$kind" = tests ]; then
    printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n"Desktop"="Default"\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n"Default"="1280x1024"\n' >> "$reg"
  fi
  iconv -f UTF-8 -t UTF-16LE "$reg" | { printf '\xff\xfe'; cat; } > "$reg.u16"
  "$WINELOADER" regedit /S "$(winepath_of "$reg.u16")" >/dev/null 2>&1 || "$WINELOADER" regedit "$reg.u16" >/dev/null 2>&1 \
    || { echo "wine: could not write the font substitutes into $WINEPREFIX ($WINELOADER regedit failed)" >&2; return 1; }
  "$WINESERVER" -w || { echo "wine: $WINESERVER did not finish setting up $WINEPREFIX" >&2; return 1; }
  touch "$WINEPREFIX/.banrei-ready-3"
}

winepath_of() { echo "Z:$(echo "$1" | sed 's#/#\\#g')"; }
