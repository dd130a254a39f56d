#!/usr/bin/env bash
# Installs dependencies, builds everything and runs every test. Extra arguments go to ctest
# (for example: scripts/test.sh -R NoteStore). Each stage ends with a line
# "[stage] NAME SECONDS s" giving its wall time (scripts/ci-time.sh reads them); ctest's count
# closes the output, followed after a failed run by the lines that say why.
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs one stage (the remaining arguments) and prints its wall time, also when it fails.
stage() {
    local name="$1" start="$SECONDS" status=0
    shift
    "$@" || status=$?
    echo "[stage] $name $((SECONDS - start)) s"
    return "$status"
}

stage deps scripts/deps.sh
stage build scripts/build.sh norvalento_tests norvalento_sanitized norvalento_bench Norvalento_All

# The engine and its threads under ThreadSanitizer and a short run of the fuzzers (only when no
# filter is given) build on their own, beside ctest and at the lowest priority: the window runs
# spend most of their time waiting on the display, and these take the cores they leave idle,
# never a core a test asks for. Their output is shown once ctest is done.
checks_log="$PWD/${NV_BUILD_DIR:-build}/thread-and-fuzz-checks.log"
checks_pid=""
if [ $# -eq 0 ]; then
    (
        status=0
        stage tsan nice -n 19 scripts/tsan.sh || status=1
        stage fuzz nice -n 19 scripts/fuzz.sh || status=1
        exit "$status"
    ) >"$checks_log" 2>&1 </dev/null &
    checks_pid=$!
fi

# A "cpu" slot per job (two at least: the window runs other than the walks take two) for the
# tests that compute and as many "display" slots for the window walks, which mostly wait on the
# display (tests/CMakeLists.txt says which test takes which).
jobs="${NV_JOBS:-$(nproc)}"
[ "$jobs" -ge 2 ] || jobs=2
displays="${NV_DISPLAY_SLOTS:-$jobs}"
build_dir="${NV_BUILD_DIR:-build}"
cd "$build_dir"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpu": [{"id": "0", "slots": %d}], "display": [{"id": "0", "slots": %d}]}]}\n' \
    "$jobs" "$displays" >ctest-resources.json
status=0
ctest_start="$SECONDS"
ctest --output-on-failure --parallel "$((jobs + displays))" --resource-spec-file ctest-resources.json \
    --timeout 300 "$@" | tee ctest-output.log || status=$?
echo "[stage] ctest $((SECONDS - ctest_start)) s"

# The checks beside ctest: the whole of their output when they failed, else their closing lines.
checks_status=0
if [ -n "$checks_pid" ]; then
    wait "$checks_pid" || checks_status=$?
    if [ "$checks_status" -ne 0 ]; then
        echo "ThreadSanitizer or fuzzer checks failed:"
        cat "$checks_log"
    else
        grep -E '^\[stage\]|tests? (passed|from)|^Done [0-9]+ runs|PASSED' "$checks_log" | tail -n 20
    fi
    grep -E 'tests passed, .* tests failed out of' ctest-output.log || true
fi

# A failing test's output scrolled by long before ctest's count: its reasons again, briefly, so
# that the last lines of a failed run say why and not only which.
if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTestsFailed.log ]; then
    echo "Why they failed:"
    cut -d: -f2 Testing/Temporary/LastTestsFailed.log | while read -r failed; do
        awk -v name="$failed" '
            $0 ~ "Test: " name "$" { inside = 1; next }
            inside && /^<end of output>/ { exit }
            inside && (/did not|wrote no|showed nothing|no such|gave no|Failure|Expected|Which is|\tno(\t|$)/) && shown < 6 {
                print "  " name ": " substr($0, 1, 160); shown++ }' Testing/Temporary/LastTest.log
    done
fi
[ "$status" -eq 0 ] || exit "$status"
exit "$checks_status"
