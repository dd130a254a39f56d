#!/usr/bin/env bash
# Installs dependencies, builds everything and runs every test. Extra arguments go to ctest
# (for example: scripts/test.sh -R NoteStore). Each stage ends with a line
# "[stage] NAME SECONDS s" giving its wall time (scripts/ci-time.sh reads them); ctest's own
# count closes the output, followed after a failed run by the lines that say why.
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

# The engine and its threads under ThreadSanitizer and a short run of the fuzzers build on their
# own (only when no filter is given).
if [ $# -eq 0 ]; then
    stage tsan scripts/tsan.sh
    stage fuzz scripts/fuzz.sh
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
ctest --output-on-failure --parallel "$((jobs + displays))" --resource-spec-file ctest-resources.json \
    --timeout 300 "$@" || status=$?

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
exit "$status"
