#!/usr/bin/env bash
# Installs what is missing, builds the programs in Release for the /usr prefix
# and makes the Debian package build/package/meshviewer_VERSION_ARCH.deb from
# the install rules. Install it with `apt-get install ./build/package/meshviewer_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

dir=${1:-build/package}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DMESHVIEW_TESTS=OFF -DMESHVIEW_BENCH=OFF
cmake --build "$dir" -j "$(nproc)"
(cd "$dir" && cpack -G DEB)
ls "$dir"/meshviewer_*.deb
