#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (ccache keeps rebuilds quick).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
# A merge can bring new headers that Qt's moc step has not seen yet: make it look again.
rm -f build/*_autogen/timestamp
ninja -C build -j"$(nproc)" "$@"
