#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Quarrix.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUARRIX_BUILD_DIR:-$top/build}"
"$top/scripts/build.sh"
exec "$build/bin/quarrix" "$@"
