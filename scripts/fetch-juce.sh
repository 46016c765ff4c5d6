#!/usr/bin/env bash
# Fetches JUCE 8.0.6 as Debian's source package (patches applied) into a cache
# folder outside the clone and prints the tree's path, through a private apt
# configuration (scripts/private-apt.sh).
set -euo pipefail

JUCE_DEB_VERSION="8.0.6+ds-2"
JUCE_SUITE="trixie"
source "$(dirname "${BASH_SOURCE[0]}")/private-apt.sh"
CACHE_ROOT="$MORVANE_CACHE_ROOT"
TREE="$CACHE_ROOT/juce-$JUCE_DEB_VERSION"

if [[ -f "$TREE/CMakeLists.txt" && -f "$TREE/.morvane-complete" ]]; then
    echo "$TREE"
    exit 0
fi

mkdir -p "$CACHE_ROOT/src"
private_apt_update apt deb-src "$JUCE_SUITE"
rm -rf "$CACHE_ROOT/src"/*
( cd "$CACHE_ROOT/src" && apt-get "${PRIVATE_APT_OPTS[@]}" source "juce=$JUCE_DEB_VERSION" >&2 )

UNPACKED=$(find "$CACHE_ROOT/src" -mindepth 1 -maxdepth 1 -type d -name 'juce-*' | head -n 1)
if [[ ! -f "$UNPACKED/CMakeLists.txt" ]]; then
    echo "fetch-juce: apt-get source did not unpack a JUCE tree" >&2
    exit 1
fi
rm -rf "$TREE"
mv "$UNPACKED" "$TREE"
touch "$TREE/.morvane-complete"
echo "$TREE"
