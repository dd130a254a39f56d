#!/usr/bin/env bash
# Builds the note store's stress test with ThreadSanitizer (its own small project in tests/tsan,
# folder build-tsan or $NV_TSAN_BUILD_DIR) and runs it; exits non-zero on a race or a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${NV_TSAN_BUILD_DIR:-build-tsan}"
jobs="${NV_JOBS:-$(nproc)}"

cmake -S tests/tsan -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$jobs"

# halt_on_error stops at the first report; exitcode makes a report fail the run.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build_dir/norvalento_tsan"
