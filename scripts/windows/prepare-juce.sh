#!/usr/bin/env bash
# Prints the path of the JUCE tree for the Windows build: a copy of the tree
# that scripts/fetch-juce.sh fetched, with the patches in
# scripts/windows/juce-patches applied in the order of their names, the way
# Debian carries its own. The Linux build keeps the fetched tree unpatched.
# A change to any patch, or to this script, makes a fresh copy in the same
# place.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

fetched="$(bash "$here/../fetch-juce.sh")"
patches=("$here"/juce-patches/*.patch)
stamp="$(cat "${BASH_SOURCE[0]}" "${patches[@]}" | sha256sum | cut -d' ' -f1)"
TREE="$fetched-mingw"

if [[ -f "$TREE/.morvane-complete" && "$(cat "$TREE/.morvane-complete")" == "$stamp" ]]; then
    echo "$TREE"
    exit 0
fi

rm -rf "$TREE"
# Every file of a fresh copy is dated now, newer than any object built from the
# copy before: a file that a removed patch or hunk no longer touches would
# otherwise go back to Debian's date and its object would never be rebuilt.
cp -R --preserve=mode "$fetched" "$TREE"
rm -f "$TREE/.morvane-complete"
for patch in "${patches[@]}"; do
    echo "prepare-juce: applying $(basename "$patch")" >&2
    patch --directory="$TREE" --strip=1 --forward --batch --silent < "$patch" >&2
done
echo "$stamp" > "$TREE/.morvane-complete"
echo "$TREE"
