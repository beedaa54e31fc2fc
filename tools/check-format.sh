#!/usr/bin/env bash
# Fails when a C++ source of the tree is not formatted as .clang-format says.
# Usage: tools/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
# The .inc files are rows of tables included inside an initializer, not sources.
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! clang-format "$f" | cmp -s - "$f"; then
    echo "not formatted: $f (tools/check-format.sh --fix formats it)"
    bad=1
  fi
done
exit $bad
