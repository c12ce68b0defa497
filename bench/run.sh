#!/bin/sh
# Runs the benchmark suite: every import mode end to end over generated documents, the event-loop
# stall of a 10,000-document import, and opening a 1,000,000-row result window. Writes
# bench/results/<time>.json and prints a one-line summary.
#
# Usage: bench/run.sh [--quick] [BUILD_DIR]     (default build-bench, configured RelWithDebInfo)
# --quick uses 200 documents (1,000 for the stall run) instead of 1,000 (10,000).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
count=1000
stall_count=10000
if [ "${1:-}" = "--quick" ]; then
    count=200
    stall_count=1000
    shift
fi
build=${1:-$root/build-bench}

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$build" -j2 paragrid-bench >/dev/null
bench="$build/bin/paragrid-bench"

# Document sets are deterministic: made once per build folder and kept.
data="$build/bench-data"
make_set() { # name, then make_documents.py arguments
    name=$1
    shift
    if [ ! -f "$data/$name.done" ]; then
        rm -rf "$data/$name"
        python3 "$here/make_documents.py" "$@" "$data/$name" >/dev/null
        touch "$data/$name.done"
    fi
}
make_set "docx-$count" --count "$count" --text-kb 20
make_set "mixed-$count" --count "$count" --text-kb 20 --formats docx,odt,rtf,doc --tables
make_set "pictures-$count" --count "$count" --text-kb 20 --tables --pictures
make_set "small-$stall_count" --count "$stall_count" --text-kb 1

mkdir -p "$here/results"
lines=$(mktemp)
trap 'rm -f "$lines"' EXIT
run() { # label, then paragrid-bench arguments
    label=$1
    shift
    printf '%s ' "$label" >&2
    printf '{"label":"%s","result":%s}\n' "$label" "$("$bench" "$@")" >>"$lines"
    echo done >&2
}
run text "import" --mode text "$data/docx-$count"
run text-split "import" --mode text --split space "$data/docx-$count"
run text-mixed "import" --mode text "$data/mixed-$count"
run sheets "import" --mode sheets "$data/docx-$count"
run pictures "import" --mode pictures "$data/pictures-$count"
run stall-text "import" --mode text "$data/small-$stall_count"
run stall-sheets "import" --mode sheets "$data/small-$stall_count"
run grid grid --rows 1000000

python3 "$here/summarize.py" "$lines" "$here/results/$(date +%Y%m%d-%H%M%S).json"
