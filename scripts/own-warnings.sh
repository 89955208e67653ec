#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads a build's output (a file, or standard input) and fails when the
# compiler warned about one of our own files, so that a new warning is read
# the day it comes and not lost among old ones. A warning inside a system
# header (a path outside this tree) is not ours and is left out.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
# file:line[:column]: warning: ..., where the file is relative to the build
# folder or lies under this tree.
own="$(awk -v top="$top/" '
  /^[^ :][^:]*:[0-9]+(:[0-9]+)?: warning:/ && (substr($0, 1, 1) != "/" || index($0, top) == 1)
' "${1:--}" | sort -u)"
if [ -z "$own" ]; then
  exit 0
fi
echo "Warnings of the build about our own files: $(wc -l <<< "$own")" >&2
echo "$own" >&2
exit 1
