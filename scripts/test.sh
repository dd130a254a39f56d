#!/usr/bin/env bash
# Installs dependencies, builds everything and runs every test. Extra arguments go to ctest
# (for example: scripts/test.sh -R NoteStore).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh norvalento_tests norvalento_sanitized norvalento_bench Norvalento_All

# The engine and its threads under ThreadSanitizer and a short run of the fuzzers build on their
# own (only when no filter is given).
if [ $# -eq 0 ]; then
    scripts/tsan.sh
    scripts/fuzz.sh
fi

build_dir="${NV_BUILD_DIR:-build}"
cd "$build_dir"
ctest --output-on-failure --parallel "${NV_JOBS:-$(nproc)}" --timeout 300 "$@"
