#!/usr/bin/env bash
# Runs fuzz targets one after the other and prints each one's final statistics.
#   fuzz/run.sh BUILD_DIR SECONDS target...   (targets without the fuzz_ prefix: rtf ooxml ...)
set -uo pipefail
build=$1 seconds=$2
shift 2
mkdir -p "$build/fuzz/runs"
for name in "$@"; do
  dir="$build/fuzz/runs/$name"
  mkdir -p "$dir"
  (cd "$dir" && "$build/fuzz/fuzz_$name" "$build/fuzz/corpus/$name" -jobs=1 -max_total_time="$seconds" \
     -rss_limit_mb=2048 -timeout=5 -artifact_prefix="$dir/" >/dev/null 2>&1)
  stats=$(grep -E '^#[0-9]+' "$dir/fuzz-0.log" | tail -1)
  faults=$(ls "$dir" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | wc -l)
  echo "$name: $stats faults=$faults"
done
