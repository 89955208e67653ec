#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The second compiler's quick check: clang reads every file the build
# compiles, and the fuzz targets' sources that only the sanitizer build
# compiles (all from the build's compile_commands.json, so that the files
# the build generates are found), without making code, and this fails when
# clang cannot compile one of them. What clang prints goes to standard output, so
# that scripts/own-warnings.sh can read its warnings about our files too.
# Run it after a build of build/ (or of the folder given). JOBS sets the
# parallel jobs (default: every core).
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${QUARRIX_BUILD_DIR:-$top/build}}"
jobs="${JOBS:-$(nproc)}"
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "no $db: build first" >&2
  exit 1
fi
# The compiler cache keeps what clang said of a file it read before.
cache=""
if command -v ccache >/dev/null 2>&1; then cache="ccache "; fi
list="$(mktemp)"
trap 'rm -f "$list"' EXIT

# Each entry of the compilation database as one shell command: in its
# folder, the command with clang for the compiler, no object written.
# CMake writes "directory" before "command", each on a line of its own.
sed -n -e 's/^ *"directory": "\(.*\)",$/\1/p' -e 's/^ *"command": "\(.*\)",$/\1/p' "$db" |
  sed -e 's/\\\\/\x01/g' -e 's/\\"/"/g' -e 's/\x01/\\/g' |
  paste -d '\t' - - |
  sed -e 's#^\([^\t]*\)\t/usr/bin/c++ #cd "\1" \&\& '"$cache"'clang++ -fsyntax-only #' \
      -e 's#^\([^\t]*\)\t/usr/bin/cc #cd "\1" \&\& '"$cache"'clang -fsyntax-only #' \
      -e 's# -o [^ ]*##' >"$list"

count="$(wc -l <"$list")"
if [ "$count" -eq 0 ] || grep -qv "&& ${cache}clang" "$list"; then
  echo "$db does not read as a list of c++ and cc commands" >&2
  exit 1
fi
echo "clang reads $count files"
# A failing command makes xargs end with 123 once every command has run.
if ! xargs -d '\n' -n 1 -P "$jobs" sh -c <"$list"; then
  echo "clang could not compile some of the files above" >&2
  exit 1
fi
