#!/usr/bin/env bash
# Sets everything up, builds Paragrid with its tests and runs the whole test suite headless.
# The builds and runs are the presets of CMakePresets.json: `testing`, then `asan`.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake --preset testing
cmake --build --preset testing
ctest --preset testing

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer; -O1 keeps the run quick.
# Leaks are reported, except known ones inside third-party libraries (tools/lsan.supp). Only the
# test programs (and what they run) are built here; the install checks test packaging, not memory
# safety, and stay with the first run.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
