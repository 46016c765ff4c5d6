#!/usr/bin/env bash
# Prints the path of the JUCE tree for the Windows build: a copy of the tree
# that scripts/fetch-juce.sh fetched, with the patches in
# scripts/windows/juce-patches applied in the order of their names, the way
# Debian carries its own. The Linux build keeps the fetched tree unpatched.
# A change to any patch makes a fresh copy.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

fetched="$(bash "$here/../fetch-juce.sh")"
patches=("$here"/juce-patches/*.patch)
stamp="$(cat "${patches[@]}" | sha256sum | cut -c1-12)"
TREE="$fetched-mingw-$stamp"

if [[ -f "$TREE/.morvane-complete" ]]; then
    echo "$TREE"
    exit 0
fi

rm -rf "$fetched"-mingw-*
cp -a "$fetched" "$TREE"
rm -f "$TREE/.morvane-complete"
for patch in "${patches[@]}"; do
    echo "prepare-juce: applying $(basename "$patch")" >&2
    patch --directory="$TREE" --strip=1 --forward --batch --silent < "$patch" >&2
done
touch "$TREE/.morvane-complete"
echo "$TREE"
