#!/usr/bin/env bash
# Fetches JUCE 8.0.6 as Debian's source package (patches applied) into a cache
# folder outside the clone and prints the tree's path. The machine's own apt
# sources are never touched: apt-get runs with a private sources list, lists
# and cache, and the archive address and keyring are read from the machine's
# bookworm entry so that nothing site-specific is written into the repository.
set -euo pipefail

JUCE_DEB_VERSION="8.0.6+ds-2"
JUCE_SUITE="trixie"
CACHE_ROOT="${MORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane}"
TREE="$CACHE_ROOT/juce-$JUCE_DEB_VERSION"

if [[ -f "$TREE/CMakeLists.txt" && -f "$TREE/.morvane-complete" ]]; then
    echo "$TREE"
    exit 0
fi

# Prints "URI KEYRING" of the first bookworm entry in the machine's apt sources,
# whether it is written in the one-line or in the deb822 format.
find_bookworm_source() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -r "$f" ]] || continue
        awk '
            /^[[:space:]]*#/ { next }
            $1 == "deb" {
                keyring = ""; i = 2
                if ($2 ~ /^\[/) {
                    opts = ""
                    for (; i <= NF; i++) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } }
                    if (match(opts, /signed-by=[^] ]+/)) keyring = substr(opts, RSTART + 10, RLENGTH - 10)
                }
                uri = $i; suite = $(i + 1)
                if (suite == "bookworm") { print uri, keyring; exit }
            }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -r "$f" ]] || continue
        awk '
            function flush() {
                if (suites ~ /(^| )bookworm( |$)/ && uri != "" && !done) { print uri, keyring; done = 1 }
                uri = ""; suites = ""; keyring = ""
            }
            /^[[:space:]]*$/ { flush(); next }
            /^[[:space:]]*#/ { next }
            tolower($1) == "uris:"      { uri = $2 }
            tolower($1) == "suites:"    { $1 = ""; suites = $0 }
            tolower($1) == "signed-by:" { keyring = $2 }
            END { flush() }' "$f"
    done
}

read -r ARCHIVE_URI KEYRING < <(find_bookworm_source | head -n 1) || true
if [[ -z "${ARCHIVE_URI:-}" ]]; then
    echo "fetch-juce: no bookworm entry found in the machine's apt sources" >&2
    exit 1
fi

APT_DIR="$CACHE_ROOT/apt"
mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$CACHE_ROOT/src"
SIGNED_BY=""
[[ -n "${KEYRING:-}" ]] && SIGNED_BY="[signed-by=$KEYRING] "
echo "deb-src ${SIGNED_BY}${ARCHIVE_URI} ${JUCE_SUITE} main" > "$APT_DIR/sources.list"

APT_OPTS=(
    -o "Dir::Etc::SourceList=$APT_DIR/sources.list"
    -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$APT_DIR/lists"
    -o "Dir::Cache=$APT_DIR/cache"
)

apt-get "${APT_OPTS[@]}" update >&2
rm -rf "$CACHE_ROOT/src"/*
( cd "$CACHE_ROOT/src" && apt-get "${APT_OPTS[@]}" source "juce=$JUCE_DEB_VERSION" >&2 )

UNPACKED=$(find "$CACHE_ROOT/src" -mindepth 1 -maxdepth 1 -type d -name 'juce-*' | head -n 1)
if [[ ! -f "$UNPACKED/CMakeLists.txt" ]]; then
    echo "fetch-juce: apt-get source did not unpack a JUCE tree" >&2
    exit 1
fi
rm -rf "$TREE"
mv "$UNPACKED" "$TREE"
touch "$TREE/.morvane-complete"
echo "$TREE"
