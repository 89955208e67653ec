#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the project builds, tests and runs with.
# Non-interactive; quick when everything is already present.
set -euo pipefail

PACKAGES=(
  # build tools
  build-essential cmake ninja-build ccache pkg-config
  # Qt 6 (widgets, OpenGL widgets, network) and the editor control
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl1-mesa-dev libglu1-mesa-dev
  # SVG pictures (tool-bar and program icons)
  qt6-svg-dev
  libqscintilla2-qt6-dev
  # script engine with its add-ons
  angelscript-dev
  # storage and geometry
  libsqlite3-dev libgsf-1-dev libglib2.0-dev libgts-dev
  libpolyclipping-dev libcgal-dev libgmp-dev libmpfr-dev libassimp-dev
  # table sources
  mdbtools-dev libfreexl-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  # the second compiler and its sanitizer run-times (scripts/sanitize.sh)
  clang libclang-rt-14-dev llvm-14
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
