#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing and builds everything into build/ (or $QUARRIX_BUILD_DIR);
# JOBS sets the parallel jobs (default: every core).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUARRIX_BUILD_DIR:-$top/build}"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
