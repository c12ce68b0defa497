#!/usr/bin/env bash
# Runs fuzz targets one after the other on their corpus and prints each one's final statistics.
# Exits non-zero when a target fails (a crash, leak, timeout or out-of-memory); its log and the
# input that caused it stay in BUILD_DIR/fuzz/runs/<target>/.
#   fuzz/run.sh BUILD_DIR SECONDS [target...]   (targets without the fuzz_ prefix: rtf ooxml ...;
#                                                every target built when none is named)
set -uo pipefail
build=$(cd "$1" && pwd) seconds=$2
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for program in "$build"/fuzz/fuzz_*; do
        [ -f "$program" ] && [ -x "$program" ] && names+=("${program##*/fuzz_}")
    done
fi
if [ ${#names[@]} -eq 0 ]; then
    echo "no fuzz targets in $build/fuzz" >&2
    exit 1
fi
# Leaks inside third-party libraries (libwpd and libwps on a broken file) are not ours to fix; the
# suppressions are those of the test suite.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=0
for name in "${names[@]}"; do
    dir="$build/fuzz/runs/$name"
    mkdir -p "$dir"
    if (cd "$dir" && "$build/fuzz/fuzz_$name" "$build/fuzz/corpus/$name" -max_total_time="$seconds" \
        -rss_limit_mb=2048 -timeout=5 -artifact_prefix="$dir/" >"$dir/log" 2>&1); then
        result=ok
    else
        result=FAILED
        failed=1
    fi
    echo "$name: $result $(grep -E '^#[0-9]+' "$dir/log" | tail -1)"
    [ "$result" = ok ] || tail -n 40 "$dir/log"
done
exit $failed
