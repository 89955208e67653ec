#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, then runs every benchmark program briefly: each benchmark once, at
# the first arguments it lists, for the least time (bench/BenchBrief.cmake).
# A program that crashes (at exit too), hangs on a question nobody answers or
# leaves a file in the test run's temporary folder or in its user's data
# folder (tests/TestRunFolders.cmake) fails. Not part of
# scripts/test.sh: it takes some twenty minutes. JOBS sets the build's jobs;
# BENCH_JOBS the programs run at once (default 2: each takes a few cores and
# much memory).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUARRIX_BUILD_DIR:-$top/build}"
"$top/scripts/build.sh"
cd "$build"
ctest -C BenchCheck -L '^bench$' --output-on-failure --parallel "${BENCH_JOBS:-2}"
