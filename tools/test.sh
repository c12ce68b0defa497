#!/usr/bin/env bash
# Sets everything up, builds Paragrid with its tests and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPARAGRID_BUILD_TESTS=ON
cmake --build build-test
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure --timeout 300

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer; -O1 keeps the run quick.
# Leaks are reported, except known ones inside third-party libraries (tools/lsan.supp).
cmake --preset asan -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
# Only the test programs (and what they run) are built here; the install checks test packaging, not
# memory safety, and stay with the first run.
cmake --build build-asan --target paragrid_all_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure --timeout 600 -E '^install_'
