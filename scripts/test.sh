#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUARRIX_BUILD_DIR:-$top/build}"
"$top/scripts/build.sh"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)"
