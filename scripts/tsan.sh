#!/usr/bin/env bash
# ThreadSanitizer runs; exits non-zero on a race or a failure.
#  1. The note store's stress test: its own small project in tests/tsan (folder build-tsan or
#     $NV_TSAN_BUILD_DIR), the model and two JUCE modules only.
#  2. The whole test binary built with -fsanitize=thread (folder build-tsan-app or
#     $NV_TSAN_APP_BUILD_DIR): the processor's threads, state loads while playing, the MIDI bridge.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${NV_TSAN_BUILD_DIR:-build-tsan}"
app_build_dir="${NV_TSAN_APP_BUILD_DIR:-build-tsan-app}"
jobs="${NV_JOBS:-$(nproc)}"

# halt_on_error stops at the first report; exitcode makes a report fail the run.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

cmake -S tests/tsan -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
"$build_dir/norvalento_tsan"

cmake -S . -B "$app_build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNV_SANITIZE=thread \
      -DNORVALENTO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$app_build_dir" --parallel "$jobs" --target norvalento_tests
"$app_build_dir/tests/norvalento_tests" --gtest_brief=1
