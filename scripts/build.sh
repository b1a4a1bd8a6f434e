#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (ccache keeps rebuilds quick).
# BUILD_TYPE=Check (the default: -O1, no debug information, what the tests and CI use); a developer who
# wants a debugger asks for BUILD_TYPE=RelWithDebInfo or Debug.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE="${BUILD_TYPE:-Check}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
# A merge can bring new headers that Qt's moc step has not seen yet: make it look again.
rm -f build/*_autogen/timestamp
ninja -C build -j"$(nproc)" "$@"
