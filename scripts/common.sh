# Shared by the project's scripts: settings and helpers, sourced, not run.

REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# Configures and builds one of the CMakePresets.json presets.
build_preset() {
    local preset="$1"
    (cd "$REPO_ROOT" && cmake --preset "$preset" && cmake --build --preset "$preset")
}

# Starts a private X server for GUI tests unless one is already given, and
# stops it when the calling script exits.
start_xvfb() {
    if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
        return
    fi
    local display
    for display in $(seq 90 140); do
        [[ -e "/tmp/.X${display}-lock" || -e "/tmp/.X11-unix/X${display}" ]] && continue
        Xvfb ":${display}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 1 50); do
            [[ -e "/tmp/.X11-unix/X${display}" ]] && break
            sleep 0.1
        done
        if kill -0 "$XVFB_PID" 2>/dev/null; then
            export DISPLAY=":${display}"
            trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
            return
        fi
    done
    echo "could not start Xvfb" >&2
    return 1
}
