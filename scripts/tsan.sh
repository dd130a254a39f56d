#!/usr/bin/env bash
# ThreadSanitizer runs of the engine and its threads; exits non-zero on a race or a failure.
# One project of its own in tests/tsan (folder build-tsan or $NV_TSAN_BUILD_DIR), without the roll,
# the editor or the plug-in formats; it builds two binaries:
#  1. the note store's stress test: a writer and a reader thread on one store;
#  2. the tests of the model, the processor, the instruments and the state and file code, with the
#     thread and real-time tests from elsewhere: the processor's threads, state loads while playing,
#     the MIDI bridge, the render thread, the online jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${NV_TSAN_BUILD_DIR:-build-tsan}"
jobs="${NV_JOBS:-$(nproc)}"

# halt_on_error stops at the first report; exitcode makes a report fail the run.
# The suppressions name the uninstrumented fixture plug-ins, whose insides the sanitizer cannot judge.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tests/tsan/fixture-plugins.supp ${TSAN_OPTIONS:-}"

# The fixture instruments the hosting tests load are the main build's (made here when missing):
# what is under test is the host's side, and building them again instrumented cost minutes.
fixtures=(FixSynth_VST3 FixSynth6_VST3 FixVital_VST3 FixCrash_VST3 FixHang_VST3 FixFx_VST3 FixMidiGen_VST3)
NV_BUILD_DIR="${NV_BUILD_DIR:-build}" scripts/build.sh "${fixtures[@]}" >/dev/null
fix_synth=$(find "$(realpath "${NV_BUILD_DIR:-build}")/tests/fixtures/plugins" -path '*/FixSynth.vst3/*/FixSynth.so' | head -1)

cmake -S tests/tsan -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNV_FIX_SYNTH_BINARY="$fix_synth" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"

"$build_dir/norvalento_tsan"

# The tests run in one shard per job at once (they already run side by side under ctest); a shard's
# output is shown when it fails, else its last line (the count that passed).
status=0
pids=()
for ((shard = 0; shard < jobs; ++shard)); do
    GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX="$shard" \
        "$build_dir/norvalento_tsan_tests" --gtest_brief=1 >"$build_dir/tests-shard-$shard.log" 2>&1 &
    pids+=("$!")
done
for shard in "${!pids[@]}"; do
    if ! wait "${pids[$shard]}"; then
        status=1
        cat "$build_dir/tests-shard-$shard.log"
    else
        tail -n 1 "$build_dir/tests-shard-$shard.log"
    fi
done
exit "$status"
