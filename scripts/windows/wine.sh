#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, quietly, in the given
# Wine prefix (created on first use), with the program's own exit status:
#   scripts/windows/wine.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# The build registers it as the emulator through which CTest runs the Windows
# test programs; GUI tests need DISPLAY (scripts/common.sh start_xvfb).
#   scripts/windows/wine.sh PREFIX --prepare
# creates the prefix if it is missing, then waits for its Wine server to
# finish, ending it after a minute: a prefix made before CTest starts is not
# made within the time limit of a test's discovery, and a server left from an
# earlier run keeps that run's display, which may be gone.
set -euo pipefail

# Wine takes only an absolute prefix path.
export WINEPREFIX="$(realpath --canonicalize-missing "$1")"
shift
export WINEARCH=win64 WINEDEBUG=-all
# Wine's menu builder would write menu entries, desktop files and icons for
# the prefix into the user's home: nothing outside the build tree may change.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

# Creating a prefix takes seconds; programs started meanwhile by a parallel
# test run wait for it rather than building it twice.
if [[ ! -f "$WINEPREFIX/.morvane-ready" ]]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    if [[ ! -f "$WINEPREFIX/.morvane-ready" ]]; then
        # No .NET or HTML engine is needed: keep wineboot from offering to
        # install them, which would wait for a click.
        WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" wineboot --init >/dev/null 2>&1
        # A crashing program must end with a backtrace on the console, not
        # wait for a click on Wine's crash dialog.
        wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        wineserver --wait
        # Wine links the prefix's Desktop, Documents, Music and the like to the
        # user's home: folders of the prefix instead keep whatever a test
        # program saves there inside the build tree.
        for folder in "$WINEPREFIX"/drive_c/users/*/*; do
            if [[ -L "$folder" ]]; then
                rm "$folder"
                mkdir "$folder"
            fi
        done
        touch "$WINEPREFIX/.morvane-ready"
    fi
    exec 9>&-
fi

if [[ "${1:-}" == "--prepare" ]]; then
    timeout 60 wineserver --wait || wineserver --kill
    exit 0
fi

exec wine "$@"
