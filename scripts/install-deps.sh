#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need,
# plus any packages named as arguments (the fuzzing script adds clang's).
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

PACKAGES=(
    g++ cmake make pkg-config dpkg-dev
    libfreetype-dev libfontconfig1-dev fonts-dejavu-core
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libpng-dev libjpeg-dev zlib1g-dev libexpat1-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth x11-utils
    python3
    "$@"
)

missing=()
for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# Runs apt-get, waiting (up to ten minutes) while another apt or dpkg run
# holds the package lists or the dpkg lock, instead of failing at once.
apt_get() {
    local log status deadline=$((SECONDS + 600))
    log=$(mktemp)
    while true; do
        status=0
        $SUDO apt-get -o DPkg::Lock::Timeout=60 "$@" 2>"$log" || status=$?
        cat "$log" >&2
        if (( status == 0 )) || ! grep -qiE "could not get lock|unable to (lock|acquire)" "$log" \
            || (( SECONDS >= deadline )); then
            rm -f "$log"
            return "$status"
        fi
        echo "install-deps: another apt run holds the lock; waiting" >&2
        sleep 5
    done
}

if (( ${#missing[@]} > 0 )); then
    apt_get update
    apt_get install -y --no-install-recommends "${missing[@]}"
fi
