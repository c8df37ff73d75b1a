#!/usr/bin/env bash
# Installs every prerequisite of the build and the tests on a Debian 12 machine (run as root).
# Idempotent: each step checks whether its result is already there, so a second run takes seconds.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
deps=${UNINST_DEPS_DIR:-/opt/uninst-deps}
packages=(
  g++-mingw-w64-i686 mingw-w64-i686-dev g++-mingw-w64-x86-64 cmake make ninja-build
  wine wine32:i386 wine64 xvfb xauth xdotool imagemagick x11-utils
  osslsigncode openssl p7zip-full dpkg-dev
  googletest fonts-wqy-microhei fonts-dejavu-core python3-fonttools python3
  librsvg2-bin optipng pngquant zopfli
  icoutils
)

log() { printf '[setup] %s\n' "$*"; }

ensure_apt_sources() {
  local changed=0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    changed=1
  fi
  local src=/etc/apt/sources.list.d/uninst-deb-src.sources
  if [ ! -f "$src" ]; then
    cat >"$src" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    changed=1
  fi
  if [ "$changed" = 1 ] || [ ! -d /var/lib/apt/lists ] || ! ls /var/lib/apt/lists/*Sources* >/dev/null 2>&1; then
    log "apt-get update"
    apt-get update -qq
  fi
}

ensure_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# cJSON: one C file, compiled by the project's build from the unpacked source.
ensure_cjson() {
  [ -f "$deps/cjson/cJSON.c" ] && return 0
  log "fetching cjson source"
  local tmp; tmp=$(mktemp -d)
  (cd "$tmp" && apt-get source -qq cjson >/dev/null 2>&1)
  mkdir -p "$deps/cjson"
  cp "$tmp"/cjson-*/cJSON.c "$tmp"/cjson-*/cJSON.h "$deps/cjson/"
  rm -rf "$tmp"
}

# 7z.dll for Windows, built from Debian's 7zip source; the source tree stays as the reference. Only the 7z
# format's extraction is built: the uninstaller asks nothing else of the library, and the copy hashes the
# whole file for its signature check on the way to the first window (about 0.5 MB instead of 3.6 MB).
ensure_7z() {
  local out="$deps/7z/extract/7z.dll"
  [ -f "$out" ] && return 0
  log "building 7z.dll (a minute)"
  mkdir -p "$deps/7z/extract"
  if [ ! -d "$deps/7z/src" ]; then
    local tmp; tmp=$(mktemp -d)
    (cd "$tmp" && apt-get source -qq 7zip >/dev/null 2>&1)
    mv "$tmp"/7zip-*/ "$deps/7z/src"
    rm -rf "$tmp"
  fi
  local bundle="$deps/7z/src/CPP/7zip/Bundles/Format7zExtractR"
  cp "$here/tools/7z-extract-only.gcc.mak" "$bundle/makefile.gcc"
  (cd "$bundle" &&
    make -s -j"$(nproc)" -f makefile.gcc IS_MINGW=1 MSYSTEM=1 \
      CC=i686-w64-mingw32-gcc CXX=i686-w64-mingw32-g++ RC=i686-w64-mingw32-windres >"$deps/7z/build.log" 2>&1) ||
    { tail -20 "$deps/7z/build.log"; exit 1; }
  i686-w64-mingw32-strip -o "$out" "$bundle/_o/7z.dll"
}

# GoogleTest built with the cross compiler.
ensure_gtest() {
  [ -f "$deps/gtest/lib/libgtest.a" ] && return 0
  log "building googletest for i686-w64-mingw32"
  rm -rf "$deps/gtest/build"
  {
    cmake -S /usr/src/googletest -B "$deps/gtest/build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$deps/gtest" -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON &&
      cmake --build "$deps/gtest/build" && cmake --install "$deps/gtest/build"
  } >"$deps/gtest-build.log" 2>&1 || { tail -20 "$deps/gtest-build.log"; exit 1; }
}

make_cert() {
  openssl req -x509 -newkey rsa:2048 -sha256 -days 3650 -nodes -keyout "$1" -out "$2" -subj "/CN=$3" \
    -addext "extendedKeyUsage=codeSigning" >/dev/null 2>&1
}

# The development code-signing certificate; its common name is the expected signer name.
ensure_cert() {
  local signer=${UNINST_SIGNER_NAME:-Kelvo Dev Signing}
  local dir="$deps/cert"
  if [ -f "$dir/cert.pem" ] && [ -f "$dir/other.pem" ] && [ "$(cat "$dir/signer" 2>/dev/null)" = "$signer" ]; then
    return 0
  fi
  log "making the code-signing certificates for \"$signer\" and a foreign signer"
  mkdir -p "$dir"
  make_cert "$dir/key.pem" "$dir/cert.pem" "$signer"
  make_cert "$dir/other.key.pem" "$dir/other.pem" "Foreign Test Signer"
  printf '%s' "$signer" >"$dir/signer"
}

# A CJK font under one of the names the UI looks for (Wine has none of them): a renamed copy of
# WenQuanYi Micro Hei that every test and demo prefix gets in its Fonts folder (tests/harness/new-prefix).
ensure_ui_font() {
  local out="$deps/ui-font/msyh.ttf"
  [ -f "$out" ] && return 0
  log "making the UI test font"
  mkdir -p "$deps/ui-font"
  /usr/bin/python3 "$here/tools/make-ui-font.py" /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$out.tmp"
  mv "$out.tmp" "$out"
}

# The pristine Wine prefixes that every test copies instead of booting its own: a 32-bit one, and a
# 64-bit one (WINEARCH=win64) for the tests on 64-bit Windows.
# Bump when the templates' contents change, so that existing machines make them again.
template_version=2

# make_wine_template DIR ARCH
make_wine_template() {
  local tpl=$1 arch=$2
  [ "$(cat "$tpl/.ready" 2>/dev/null)" = "$template_version" ] && return 0
  log "creating the pristine $arch Wine prefix"
  rm -rf "$tpl"
  (
    export WINEARCH=$arch WINEPREFIX="$tpl" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineboot -i >/dev/null 2>&1
    # The user's Desktop, Documents, Downloads, Pictures, Music and Videos become folders of the prefix
    # instead of links to this machine's home folder, which no test may touch.
    local folder
    for folder in "$tpl"/drive_c/users/*/{Desktop,Documents,Downloads,Pictures,Music,Videos}; do
      if [ -L "$folder" ]; then rm -f "$folder" && mkdir "$folder"; fi
    done
    # A crashing test program ends at once instead of waiting in the debugger.
    # On 64-bit Windows, in both registry views (32-bit programs read their own).
    local views=("") view
    [ "$arch" = win64 ] && views=(/reg:32 /reg:64)
    for view in "${views[@]}"; do
      wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f \
        ${view:+"$view"} >/dev/null 2>&1
    done
    wineserver -w
  )
  printf '%s' "$template_version" >"$tpl/.ready"
}

ensure_wine_template() {
  make_wine_template "$deps/wine-template" win32
  make_wine_template "$deps/wine-template64" win64
}

ensure_apt_sources
ensure_packages
ensure_cjson
ensure_7z
ensure_gtest
ensure_cert
ensure_ui_font
ensure_wine_template
log "ready ($deps)"
