#!/usr/bin/env bash
# Installs what is missing, builds the viewer and meshtool in Release and starts
# the viewer from the repository root, so that it opens the default scene
# meshes/room.sc.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMESHVIEW_TESTS=OFF -DMESHVIEW_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target meshviewer meshtool >/dev/null
exec build/release/app/meshviewer "$@"
