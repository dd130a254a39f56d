#!/usr/bin/env bash
# Installs dependencies, builds everything and runs every test. Extra arguments go to ctest
# (for example: scripts/test.sh -R NoteStore). Each stage ends with a line
# "[stage] NAME SECONDS s" giving its wall time (scripts/ci-time.sh reads them); ctest's own
# count follows, after a failed run the lines that say why, and last one "[times]" line: every
# stage's time, the cores and how much of the build came from the compiler cache. CI shows only
# the end of the output, so each CI run says there what it cost.
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs one stage (the remaining arguments) and prints its wall time, also when it fails.
declare -A took=()
stage() {
    local name="$1" start="$SECONDS" status=0
    shift
    "$@" || status=$?
    took[$name]=$((SECONDS - start))
    echo "[stage] $name ${took[$name]} s"
    return "$status"
}

# The closing "[times]" line. The cache's counters are zeroed at the start, so its figures are
# this run's: a cold run has no hits.
times_line() {
    local line="[times] $(nproc) cores:" name
    for name in deps build tsan fuzz ctest; do
        [ -n "${took[$name]:-}" ] && line="$line $name ${took[$name]} s,"
    done
    line="$line total $SECONDS s"
    if command -v ccache >/dev/null; then
        line="$line; compiler cache: $(ccache --print-stats 2>/dev/null \
            | awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
                   $1 == "cache_miss" { misses = $2 }
                   END { printf "%d hits, %d misses", hits, misses }')"
    fi
    echo "$line"
}
command -v ccache >/dev/null && ccache --zero-stats >/dev/null 2>&1

stage deps scripts/deps.sh
stage build scripts/build.sh norvalento_tests norvalento_sanitized norvalento_bench Norvalento_All

# The engine and its threads under ThreadSanitizer and a short run of the fuzzers build on their
# own (only when no filter is given).
if [ $# -eq 0 ]; then
    stage tsan scripts/tsan.sh
    stage fuzz scripts/fuzz.sh
fi

# A "cpu" slot per job for the tests that compute and as many "display" slots for the runs of the
# real window, which mostly wait on the display, four at least: on a small machine the window
# runs, a few minutes each, would otherwise queue behind one another long after the tests that
# compute have finished (tests/CMakeLists.txt says which test takes which).
jobs="${NV_JOBS:-$(nproc)}"
displays="${NV_DISPLAY_SLOTS:-$(( jobs > 4 ? jobs : 4 ))}"
build_dir="${NV_BUILD_DIR:-build}"
cd "$build_dir"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpu": [{"id": "0", "slots": %d}], "display": [{"id": "0", "slots": %d}]}]}\n' \
    "$jobs" "$displays" >ctest-resources.json
status=0
stage ctest ctest --output-on-failure --parallel "$((jobs + displays))" --resource-spec-file ctest-resources.json \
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
times_line
exit "$status"
