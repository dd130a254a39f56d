#!/usr/bin/env bash
# Builds the fuzzers with clang (their own project in tests/fuzz, folder build-fuzz or
# $NV_FUZZ_BUILD_DIR), writes their seed corpora and runs short sessions: the plug-in state fuzzer
# for $NV_FUZZ_SECONDS seconds (30 by default), the MIDI and MPE file importer for
# $NV_FUZZ_IMPORT_SECONDS (20 by default), the GIF decoder, the dropped-file parsers, the picture
# decoder and the scan child's answer reader for $NV_FUZZ_DROP_SECONDS each (10 by default), as many
# at once as there are jobs. Exits non-zero when a fuzzer finds a crash, a sanitizer report or a
# broken result; the input that did it is kept in the build folder's "findings".
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${NV_FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${NV_FUZZ_SECONDS:-30}"
import_seconds="${NV_FUZZ_IMPORT_SECONDS:-20}"
drop_seconds="${NV_FUZZ_DROP_SECONDS:-10}"
jobs="${NV_JOBS:-$(nproc)}"

CC="${NV_FUZZ_CC:-clang-14}" CXX="${NV_FUZZ_CXX:-clang++-14}" \
    cmake -S tests/fuzz -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$jobs"

# Settings, themes and logs the loads write go to a throw-away home folder.
user_home="$(mktemp -d)"
trap 'rm -rf "$user_home"' EXIT
export HOME="$user_home" XDG_CONFIG_HOME="$user_home/.config"

findings="$build_dir/findings"
mkdir -p "$findings"

# New inputs go to the corpus, which later runs start from; the seeds are read only.
# CI explores the same inputs on every run (a fixed seed), so a result can be reproduced; a
# developer's run draws a new seed unless NV_FUZZ_SEED names one.
seed_args=()
if [ -n "${NV_FUZZ_SEED:-}" ] || [ -n "${CI:-}" ]; then
    seed_args=(-seed="${NV_FUZZ_SEED:-1}")
fi

# Runs one fuzzer: its seeds written afresh into <prefix>seeds, new inputs kept in <prefix>corpus,
# what it finds in findings/<prefix>*; the remaining arguments are its libFuzzer options.
run_fuzzer() {
    local target="$1" prefix="$2"
    shift 2
    local target_seeds="$build_dir/${prefix}seeds" target_corpus="$build_dir/${prefix}corpus"
    rm -rf "$target_seeds"
    mkdir -p "$target_corpus"
    "$build_dir/norvalento_${target}_fuzzer" --write-seeds="$target_seeds"
    "$build_dir/norvalento_${target}_fuzzer" "${seed_args[@]}" "$@" \
        -artifact_prefix="$findings/$prefix" -print_final_stats=1 "$target_corpus" "$target_seeds"
}

# The fuzzers run side by side, one a core: each keeps its own time. A fuzzer's output goes to
# fuzz-<name>.log in the build folder, shown whole when it fails and by its last line when not.
status=0
declare -A running=()
finish_one() {
    local done_pid done_status=0
    wait -n -p done_pid || done_status=$?
    local name="${running[$done_pid]}"
    unset "running[$done_pid]"
    if [ "$done_status" -ne 0 ]; then
        status=1
        echo "the $name fuzzer failed:"; cat "$build_dir/fuzz-$name.log"
    else
        echo "$name: $(grep -m1 'stat::number_of_executed_units' "$build_dir/fuzz-$name.log" || tail -n 1 "$build_dir/fuzz-$name.log")"
    fi
}
start() {
    local name="$1"
    while [ "${#running[@]}" -ge "$jobs" ]; do finish_one; done
    run_fuzzer "$@" >"$build_dir/fuzz-$name.log" 2>&1 &
    running[$!]="$name"
}

start state "" -max_total_time="$seconds" -max_len=65536 -timeout=20 -dict=tests/fuzz/plugin_state.dict

# The importer reads each input as a MIDI file and as an MPE JSON file. Inputs stay short: a few
# kilobytes already reach every event and key, and the reader's work grows with the square of
# the notes a hostile file keeps overlapping.
start import import- -max_total_time="$import_seconds" -max_len=8192 -timeout=20 \
    -dict=tests/fuzz/midi_mpe_import.dict

# Overlay pictures and dropped notes: small inputs reach every block and key.
for target in gif drop picture; do
    start "$target" "$target-" -max_total_time="$drop_seconds" -max_len=4096 -timeout=20 -rss_limit_mb=2048
done

# The scan child's answers: frames and their XML. Inputs a little longer than one real answer.
start scan_answer scan-answer- -max_total_time="$drop_seconds" -max_len=16384 -timeout=20 -rss_limit_mb=2048

while [ "${#running[@]}" -gt 0 ]; do finish_one; done
exit "$status"
