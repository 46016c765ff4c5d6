#!/usr/bin/env bash
# Installs what is missing, builds the Morvane VST3 bundle (Release) and runs
# the main job: the project's command-line host loads the bundle, prints what
# a host sees and renders a test signal through it; then a screenshot of the
# editor window is written.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$REPO_ROOT/scripts/install-deps.sh"
build_preset release

cd "$REPO_ROOT/build/release"
./tools/morvane-host --out morvane-demo.wav
# A picture of the editor window, drawn in-process under a private X server.
(start_xvfb && ./tools/morvane-screenshot morvane-editor.png)
echo
echo "VST3 bundle: $REPO_ROOT/build/release/Morvane_artefacts/Release/VST3/Morvane.vst3"
