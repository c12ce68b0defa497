#!/bin/sh
# Times paragrid-import over a generated set of .docx documents in each import mode.
# Usage: bench/import_bench.sh BUILD_DIR [COUNT]
set -eu
build=${1:?build directory}
count=${2:-1000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_docx_set.py" --count "$count" --seed 1 --pictures "$work/docs"
for mode in text sheets pictures; do
    start=$(date +%s.%N)
    status=0
    "$build/bin/paragrid-import" --mode "$mode" --split space --ext docx -o "$work/$mode.xlsx" "$work/docs" || status=$?
    end=$(date +%s.%N)
    printf '%-9s %5d documents  %7.2f s  exit %d  %s bytes\n' "$mode" "$count" \
        "$(echo "$end - $start" | bc)" "$status" "$(stat -c %s "$work/$mode.xlsx" 2>/dev/null || echo 0)"
done
