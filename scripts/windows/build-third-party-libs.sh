#!/usr/bin/env bash
# Builds the libraries that the Linux build takes from the system and Debian
# does not ship for MinGW-w64 (libpng and libjpeg-turbo, which JUCE's Debian
# tree links, and expat, which reads saved states) for Windows x64, static,
# from Debian 12's own source packages, and installs them with zlib from
# libz-mingw-w64-dev into one prefix in the project's cache, whose path it
# prints. Nothing comes from anywhere but Debian's archive.
#   scripts/windows/build-third-party-libs.sh TOOLCHAIN_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../private-apt.sh"

toolchain="$1"
SOURCE_PACKAGES=(libpng1.6 libjpeg-turbo expat)
SUITE="bookworm"
PREFIX="$MORVANE_CACHE_ROOT/mingw-w64-third-party"
SOURCES="$MORVANE_CACHE_ROOT/src-mingw-w64-third-party"

# What the libraries are built from and with: this script (the packages, their
# suite and options), the cross toolchain file and the MinGW-w64 headers it
# fetches, the compiler and Debian's zlib for MinGW-w64. A change to any of
# them builds them all again.
stamp="$( {
    cat "${BASH_SOURCE[0]}" "$toolchain" "$(dirname "${BASH_SOURCE[0]}")/fetch-mingw-w64.sh"
    dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
} | sha256sum | cut -d' ' -f1)"

if [[ -f "$PREFIX/.morvane-complete" && "$(cat "$PREFIX/.morvane-complete")" == "$stamp" ]]; then
    echo "$PREFIX"
    exit 0
fi

private_apt_update apt-bookworm-src deb-src "$SUITE"
rm -rf "$SOURCES" "$PREFIX"
mkdir -p "$SOURCES" "$PREFIX/include" "$PREFIX/lib"
( cd "$SOURCES" && apt-get "${PRIVATE_APT_OPTS[@]}" source "${SOURCE_PACKAGES[@]}" >&2 )

# zlib is the one Debian already builds for MinGW-w64.
cp /usr/x86_64-w64-mingw32/include/zlib.h /usr/x86_64-w64-mingw32/include/zconf.h "$PREFIX/include/"
cp /usr/x86_64-w64-mingw32/lib/libz.a "$PREFIX/lib/"

# Builds an unpacked source tree with CMake, static only, into the prefix.
build_static() {
    local tree="$1"; shift
    cmake -S "$tree" -B "$tree/build-mingw" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMORVANE_MINGW_THIRD_PARTY="$PREFIX" \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >&2
    cmake --build "$tree/build-mingw" >&2
    cmake --install "$tree/build-mingw" >&2
}

build_static "$(find "$SOURCES" -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*')" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
build_static "$(find "$SOURCES" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*')" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
# JUCE's decoder asks for libjpeg's internals, which Debian's libjpeg-dev
# installs and libjpeg-turbo's own install leaves out.
cp "$(find "$SOURCES" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*')/jpegint.h" "$PREFIX/include/"
# Without parameter entities (EXPAT_DTD): Debian's security patches test
# XML_DTD for the value 1, which only its autotools build defines, and a
# saved state with a document type is refused before any entity is read.
build_static "$(find "$SOURCES" -mindepth 1 -maxdepth 1 -type d -name 'expat-*')/expat" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_DTD=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF

# The installed headers keep the dates of Debian's sources, older than objects
# built against the libraries before: date everything now, so that whatever
# includes or links them is built again.
find "$PREFIX" -type f -exec touch {} +
echo "$stamp" > "$PREFIX/.morvane-complete"
echo "$PREFIX"
