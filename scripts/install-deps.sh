#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need,
# plus any packages named as arguments (the fuzzing script adds clang's).
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

PACKAGES=(
    g++ cmake make pkg-config dpkg-dev
    libfreetype-dev libfontconfig1-dev fonts-dejavu-core
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth x11-utils
    python3
    "$@"
)

missing=()
for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if (( ${#missing[@]} > 0 )); then
    SUDO=""
    [[ $(id -u) -ne 0 ]] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
