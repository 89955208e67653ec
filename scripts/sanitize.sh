#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the tree with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (or $QUARRIX_SANITIZE_DIR) and runs every test there.
# A report of either sanitizer fails the test that caused it. Heavy: the build
# is a full one of its own. JOBS sets the parallel jobs (default: every core).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUARRIX_SANITIZE_DIR:-$top/build-sanitize}"
jobs="${JOBS:-$(nproc)}"
"$top/scripts/install-deps.sh"

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARRIX_SANITIZE=ON -DQUARRIX_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$jobs"

# Leaks that the system's libraries keep on purpose until the process ends
# are listed, with the reason, in the suppression file; nothing of our own.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:print_suppressions=0"
export LSAN_OPTIONS="suppressions=$top/scripts/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$top/scripts/sanitize/ubsan.supp"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --exclude-regex 'RenderTests$'
# The OpenGL tests under Xvfb: the driver is unloaded before the leak check
# runs, so what it keeps cannot be traced to it or suppressed by name. They
# run with every check but the leak check.
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure --parallel "$jobs" --tests-regex 'RenderTests$'
