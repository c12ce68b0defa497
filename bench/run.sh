#!/bin/sh
# Runs the benchmark suite: every import mode end to end over generated documents, the event-loop
# stall of a 10,000-document import, and opening a 1,000,000-row result window. Writes
# bench/results/<time>.json and prints a one-line summary.
#
# Usage: bench/run.sh [--quick] [BUILD_DIR]     (default build-bench, configured RelWithDebInfo)
# --quick uses 200 documents (1,000 for the stall run) instead of 1,000 (10,000). Qt's messages
# go to BUILD_DIR/bench.log.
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
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARAGRID_BUILD_BENCH=ON >/dev/null
else
    cmake -B "$build" -DPARAGRID_BUILD_BENCH=ON >/dev/null
fi
# PARAGRID_BENCH names another paragrid-bench to measure (an older build, say);
# PARAGRID_BENCH_SKIP lists labels not to run (e.g. "stall-sheets").
bench=${PARAGRID_BENCH:-}
if [ -z "$bench" ]; then
    ninja -C "$build" -j2 paragrid-bench paragrid-import >/dev/null
    bench="$build/bin/paragrid-bench"
fi
import_program=${PARAGRID_IMPORT:-$(dirname "$bench")/paragrid-import}
skip=" ${PARAGRID_BENCH_SKIP:-} "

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
for format in odt rtf; do
    make_set "$format-$count" --count "$count" --text-kb 20 --formats "$format"
done
# Real .doc files of the same size need LibreOffice; without it the set copies small fixtures.
make_set "doc-$count" --count "$count" --text-kb 20 --formats doc --soffice

mkdir -p "$here/results"
lines=$(mktemp)
log="$build/bench.log"
: >"$log"
trap 'rm -f "$lines"' EXIT
# Each measurement is a process of its own (so peak memory is its own), repeated; the summary
# keeps the run that needed the least CPU time, the one least disturbed by other work.
measure() { # label, repeats, then the command that prints one JSON result
    label=$1
    repeats=$2
    shift 2
    case "$skip" in *" $label "*) return ;; esac
    printf '%s ' "$label" >&2
    i=0
    while [ "$i" -lt "$repeats" ]; do
        printf '{"label":"%s","result":%s}\n' "$label" "$("$@" 2>>"$log")" >>"$lines"
        i=$((i + 1))
    done
}
run() { # label, repeats, then paragrid-bench arguments
    label=$1
    repeats=$2
    shift 2
    measure "$label" "$repeats" "$bench" "$@"
}
run text 3 import --mode text "$data/docx-$count"
# The same with nothing read ahead: one core's worth of work.
run text-1core 3 import --mode text --workers 0 "$data/docx-$count"
run text-split 3 import --mode text --split space "$data/docx-$count"
run text-mixed 3 import --mode text "$data/mixed-$count"
run sheets 3 import --mode sheets "$data/docx-$count"
run pictures 3 import --mode pictures "$data/pictures-$count"
run stall-text 1 import --mode text "$data/small-$stall_count"
run stall-sheets 1 import --mode sheets "$data/small-$stall_count"
run grid 3 grid --rows 1000000
# The floor: each document's main part read and inflated, single-threaded, nothing parsed.
run floor 3 floor "$data/docx-$count"
# The same by the readers' own means (own zip directory, libdeflate, buffers kept).
run floor-own 3 floor --own "$data/docx-$count"
# The batch command end to end (CPU time and peak memory of the child): .csv against .xlsx, each
# format, and a sheet per document.
batch() { # label, repeats, output suffix, folder, then paragrid-import options
    label=$1
    repeats=$2
    shift 2
    measure "$label" "$repeats" python3 "$here/batch.py" "$import_program" "$@"
}
batch batch-csv 3 .csv "$data/docx-$count"
batch batch-xlsx 3 .xlsx "$data/docx-$count"
# On one core (no worker reads ahead) against every core the machine has.
batch1() { # label, repeats, then as batch
    label=$1
    repeats=$2
    shift 2
    measure "$label" "$repeats" taskset -c 0 python3 "$here/batch.py" "$import_program" "$@"
}
batch1 batch-csv-1core 3 .csv "$data/docx-$count"
batch1 batch-xlsx-1core 3 .xlsx "$data/docx-$count"
batch batch-split-xlsx 3 .xlsx "$data/docx-$count" --split space
batch batch-sheets-xlsx 3 .xlsx "$data/docx-$count" --mode sheets
for format in odt rtf doc; do
    batch "batch-$format-csv" 3 .csv "$data/$format-$count"
done
echo >&2

python3 "$here/summarize.py" "$lines" "$here/results/$(date +%Y%m%d-%H%M%S).json"
