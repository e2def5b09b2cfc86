#!/usr/bin/env bash
# Installs the Debian packages the viewer needs to build, run, be tested and
# be packaged.
# Idempotent: only packages that are missing are installed, and `apt-get update`
# runs once, only when something is missing.
set -euo pipefail

packages=(
  cmake make g++ clang libclang-rt-14-dev pkg-config
  libfltk1.3-dev libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libpng-dev libassimp-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libmeshoptimizer-dev
  xvfb xauth xdotool
  dpkg-dev librsvg2-bin desktop-file-utils shared-mime-info xdg-utils man-db bash-completion
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
