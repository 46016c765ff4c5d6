#!/usr/bin/env bash
# Lists the DLLs a Windows module imports and fails when any of them is not
# one of Windows' own: the module must need nothing that is not on every
# Windows machine (no libstdc++, libgcc, winpthread, zlib, libpng or libjpeg).
#   scripts/windows/check-imports.sh MODULE
set -euo pipefail

SYSTEM_DLLS=(
    advapi32 comctl32 comdlg32 d2d1 d3d11 dbghelp dcomp dwmapi dwrite dxgi gdi32 imm32 kernel32
    msvcrt ole32 oleaut32 rpcrt4 sapi shell32 shlwapi user32 uuid version winmm wininet ws2_32
)

imports=$(x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ { print tolower($3) }')
echo "$1 imports:" $imports

status=0
for dll in $imports; do
    if [[ ! " ${SYSTEM_DLLS[*]} " == *" ${dll%.dll} "* ]]; then
        echo "not a Windows system DLL: $dll" >&2
        status=1
    fi
done
[[ -n "$imports" ]] || { echo "no imports read from $1" >&2; status=1; }
exit $status
