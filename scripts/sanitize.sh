#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The second compiler's check. First clang builds every target as
# scripts/build.sh does, into build-clang/ (or $QUARRIX_CLANG_DIR). Then the
# tree is built with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (or $QUARRIX_SANITIZE_DIR) and every test runs there;
# a report of either sanitizer fails the test that caused it. Last, when
# clang has libFuzzer, every reader's fuzz target runs for FUZZ_SECONDS
# (30) seconds from its seed corpus; a crash, a hang (one input past 10 s)
# or an allocation beyond 1 GB fails the target and leaves the input in
# build-sanitize/fuzz-artifacts/.
#
# Each stage (the clang build, the sanitizer build, the tests, the render
# tests, the fuzzing) runs whatever the ones before it gave, so that one red
# run tells of all of them; the script fails at the end, naming the stages
# that failed.
#
# Heavy: two full builds of their own. JOBS sets the parallel jobs (default:
# every core). Narrower runs, for CI and while working:
#   SANITIZERS       the sanitizers (default address,undefined)
#   SANITIZE_TESTS   a regular expression of the test programs built and run
#                    (default: all of them); a fuzz target's seed test
#                    (<Name>FuzzSeeds) among them builds the target, runs its
#                    seeds and fuzzes it
#   CLANG_BUILD=0    leaves out the plain clang build
#   FUZZ_SECONDS=0   leaves out the fuzz targets and the fuzzing
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUARRIX_SANITIZE_DIR:-$top/build-sanitize}"
jobs="${JOBS:-$(nproc)}"
sanitizers="${SANITIZERS:-address,undefined}"
tests="${SANITIZE_TESTS:-}"
fuzz_seconds="${FUZZ_SECONDS:-30}"
"$top/scripts/install-deps.sh" || exit

# Runs a stage in a shell of its own that stops at its first failing
# command; a stage that fails is noted, and the next one runs.
failed=()
stage() {
  local name="$1"
  shift
  echo "== $name"
  ( set -e; "$@" )
  local status=$?
  if [ "$status" != 0 ]; then
    echo "== $name: failed ($status)"
    failed+=("$name")
  fi
}

clang_build() {
  CC=clang CXX=clang++ QUARRIX_BUILD_DIR="${QUARRIX_CLANG_DIR:-$top/build-clang}" JOBS="$jobs" \
    "$top/scripts/build.sh"
}

fuzz=ON
if [ "$fuzz_seconds" = 0 ]; then fuzz=OFF; fi

# The build targets of the test programs that SANITIZE_TESTS names: a fuzz
# target's for its seed test.
selected_targets() {
  ctest --test-dir "$build" -N -R "$tests" | sed -n 's/^ *Test *#[0-9]*: //p' | sed 's/FuzzSeeds$/Fuzz/'
}

sanitizer_build() {
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARRIX_SANITIZE=ON -DQUARRIX_SANITIZERS="$sanitizers" \
    -DQUARRIX_FUZZ="$fuzz" -DQUARRIX_BUILD_BENCH=OFF
  # Whatever builds is built, so that the tests of the rest still run.
  if [ -n "$tests" ]; then
    # The named test programs and what they need, nothing else; a test that
    # no target of its name builds (the test run's folder checks) needs none.
    local known targets=()
    known="$(ninja -C "$build" -t targets all | sed -n 's/^\([^:]*\): .*/\1/p')"
    while read -r target; do
      if grep -qxF "$target" <<< "$known"; then targets+=("$target"); fi
    done < <(selected_targets)
    if [ "${#targets[@]}" -eq 0 ]; then
      echo "no test program matches SANITIZE_TESTS=$tests" >&2
      return 1
    fi
    cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" -- -k 0
  else
    cmake --build "$build" --parallel "$jobs" -- -k 0
  fi
}

# Leaks that the system's libraries keep on purpose until the process ends
# are listed, with the reason, in the suppression file; nothing of our own.
# GLib hands out its small blocks from slabs of its own unless told to use
# malloc for each: only then is a GObject or GLib buffer that libgsf or GTS
# allocate for our code, and we leak, reported with the stack that made it.
export G_SLICE=always-malloc
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:print_suppressions=0"
export LSAN_OPTIONS="suppressions=$top/scripts/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$top/scripts/sanitize/ubsan.supp"

run_tests() {
  cd "$build"
  ctest --output-on-failure --no-tests=error --parallel "$jobs" --exclude-regex 'RenderTests$' \
    ${tests:+--tests-regex "$tests"}
}

# The OpenGL tests under Xvfb: the driver is unloaded before the leak check
# runs, so what it keeps cannot be traced to it or suppressed by name. They
# run with every check but the leak check.
run_render_tests() {
  cd "$build"
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure --no-tests=error --parallel "$jobs" \
    --tests-regex 'RenderTests$'
}

# Each target from a copy of its seeds, so that what it finds stays out of
# the tree; up to JOBS targets at once.
fuzz_one() {
  local name="$1" program="$2" seeds="$3"
  local corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  cp -r "$seeds"/. "$corpus"/
  # The leak check at exit is left out, as for the seed tests: a target
  # keeps its reader's objects and the libraries' caches until it ends;
  # libFuzzer checks each input for leaks as it runs it.
  if LSAN_OPTIONS="$LSAN_OPTIONS:leak_check_at_exit=0" "$program" -max_total_time="$fuzz_seconds" -timeout=10 \
      -rss_limit_mb=1024 -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
      "$corpus" > "$build/fuzz-artifacts/$name.log" 2>&1; then
    echo "$name: $(grep -m1 'stat::number_of_executed_units' "$build/fuzz-artifacts/$name.log" | awk '{print $2}') runs, no fault"
  else
    echo "$name: FAULT (see $build/fuzz-artifacts/$name.log)"
    tail -n 40 "$build/fuzz-artifacts/$name.log"
    return 1
  fi
}

run_fuzzing() {
  if [ ! -s "$build/fuzz-targets.txt" ]; then
    echo "no fuzz target: clang has no libFuzzer here"
    return 0
  fi
  local list="$build/fuzz-targets.txt"
  if [ -n "$tests" ]; then
    # Only the targets whose seed tests SANITIZE_TESTS names.
    list="$build/fuzz-targets-selected.txt"
    awk 'NR == FNR { wanted[$1] = 1; next } wanted[$1]' <(selected_targets) "$build/fuzz-targets.txt" > "$list"
    if [ ! -s "$list" ]; then return 0; fi
  fi
  mkdir -p "$build/fuzz-artifacts"
  export -f fuzz_one
  export build fuzz_seconds
  xargs -P "$jobs" -L 1 bash -c 'fuzz_one "$@"' _ < "$list"
}

if [ "${CLANG_BUILD:-1}" != 0 ]; then stage "clang build" clang_build; fi
stage "sanitizer build" sanitizer_build
stage "tests" run_tests
if [ -z "$tests" ]; then stage "render tests" run_render_tests; fi
if [ "$fuzz" = ON ]; then stage "fuzzing" run_fuzzing; fi

if [ "${#failed[@]}" -gt 0 ]; then
  echo "sanitize.sh: failed stages: $(printf '%s, ' "${failed[@]}" | sed 's/, $//')" >&2
  exit 1
fi
echo "sanitize.sh: every stage passed"
