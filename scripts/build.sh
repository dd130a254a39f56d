#!/usr/bin/env bash
# Configures and builds Norvalento (all targets unless some are named) into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${NV_BUILD_DIR:-build}"
jobs="${NV_JOBS:-$(nproc)}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$build_dir" --parallel "$jobs" --target "$@"
else
    cmake --build "$build_dir" --parallel "$jobs"
fi
