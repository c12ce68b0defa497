#!/bin/bash
# Text fidelity of paragrid-import on a corpus, word by word against reference texts.
#
#   tools/fidelity/run.sh [CORPUS] [REFS]       every document: totals and a table per class
#   tools/fidelity/run.sh --diff NAME [CORPUS] [REFS]
#                                               one document: the words we miss and the words we add
#
# CORPUS defaults to tests/data/fidelity, REFS to <build folder>/fidelity/<corpus name>: one per work
# tree, so that runs in several trees at once do not meet; the results go there too. References are
# LibreOffice's text exports (made with /work/shared/tools/make_refs.sh when REFS is older than the
# corpus), replaced by CORPUS/expected/<name>.txt where the corpus generator knows the text (files
# LibreOffice does not read, or reads wrongly). Documents listed in libreoffice_artefacts.tsv are run
# but not judged. PARAGRID_IMPORT names the program to measure; without it, build/bin/paragrid-import
# is built in this tree. Exits 1 when a document crashed the program or hung it.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
SHARED_TOOLS=${SHARED_TOOLS:-/work/shared/tools}

DIFF=
if [ "${1:-}" = "--diff" ]; then
  DIFF=${2:?usage: run.sh --diff NAME [CORPUS] [REFS]}
  shift 2
fi
CORPUS=$(cd "${1:-$ROOT/tests/data/fidelity}" && pwd)
BUILD=${BUILD_DIR:-$ROOT/build}
REFS=${2:-$BUILD/fidelity/$(basename "$CORPUS")}

if ! command -v soffice > /dev/null; then
  echo "installing libreoffice-writer-nogui" >&2
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends libreoffice-writer-nogui > /dev/null
fi

if [ -z "${PARAGRID_IMPORT:-}" ]; then
  export CCACHE_BASEDIR=/work CCACHE_NOHASHDIR=1 CCACHE_DIR=${CCACHE_DIR:-/work/.ccache}
  if [ ! -f "$BUILD/build.ninja" ]; then
    launcher=()
    command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARAGRID_BUILD_TESTS=ON "${launcher[@]}" > /dev/null
  fi
  nice cmake --build "$BUILD" -j2 --target paragrid-import > /dev/null
  PARAGRID_IMPORT=$BUILD/bin/paragrid-import
fi

# References: LibreOffice's export, made again whenever a corpus file is newer than the last run.
mkdir -p "$REFS"
if [ ! -e "$REFS/.made" ] || [ -n "$(find "$CORPUS" -newer "$REFS/.made" -print -quit)" ]; then
  echo "making LibreOffice references in $REFS" >&2
  find "$REFS" -maxdepth 1 -name '*.txt' -delete
  LOGDIR="$REFS/logs" LO_PROFILE=${LO_PROFILE:-$REFS/.profile} \
    bash "$SHARED_TOOLS/make_refs.sh" "$CORPUS" "$REFS" 2> "$REFS/make_refs.log" || true
  touch "$REFS/.made"
fi
if [ -d "$CORPUS/expected" ]; then
  cp "$CORPUS/expected/"*.txt "$REFS/"
fi

if [ -n "$DIFF" ]; then
  exec python3 "$HERE/diff.py" "$PARAGRID_IMPORT" "$CORPUS/$DIFF" "$REFS/$DIFF.txt"
fi

# The artefact list names documents by shell pattern, so that it covers generated corpora too.
python3 "$HERE/expand_artefacts.py" "$HERE/libreoffice_artefacts.tsv" "$CORPUS" "$REFS" > "$REFS/artefacts.tsv"
RESULT=$REFS/result.tsv
python3 "$SHARED_TOOLS/compare_words.py" "$PARAGRID_IMPORT" "$CORPUS" "$REFS" --min-f1 0.99 \
  --artefacts "$REFS/artefacts.tsv" --tsv "$RESULT" > "$REFS/compare.log" || true
python3 "$HERE/summary.py" "$RESULT" "$REFS/artefacts.tsv" "$REFS/compare.log"

# A soft hyphen must give nothing; the word comparison cannot see one that is kept.
kept=()
for doc in "$CORPUS"/shy*; do
  "$PARAGRID_IMPORT" -o "$REFS/shy.csv" "$doc" 2> /dev/null || true
  count=$( (grep -o $'\xc2\xad' "$REFS/shy.csv" 2> /dev/null || true) | wc -l)
  if [ "$count" -gt 0 ]; then kept+=("$(basename "$doc") ($count)"); fi
done
echo "soft hyphens kept: ${kept[*]:-none}"
# The shares are for reading; a crash or a hang is a failure.
! grep -q -e '^crashed:' -e '^hung:' "$REFS/compare.log"
