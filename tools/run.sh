#!/usr/bin/env bash
# Sets everything up, builds Paragrid and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARAGRID_BUILD_TESTS=OFF
cmake --build build --target paragrid
exec build/bin/paragrid
