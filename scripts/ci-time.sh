#!/usr/bin/env bash
# Times the CI run as a two-core CI machine meets it: a clean clone of one commit (HEAD unless
# one is named), an empty compiler cache, every process pinned to two cores, and the test command
# (.ci/run) as CI runs it. Prints each stage's wall time and ctest's 20 slowest entries, and
# appends one line to bench/ci-times.tsv of this tree.
#
#   scripts/ci-time.sh [COMMIT]
#
# NV_CITIME_CPUS: the cores to pin to (0,1); NV_CITIME_DIR: where the clones go (a folder
# under $TMPDIR). The clone gets the shared folder beside it as ../shared, as CI's does.
set -euo pipefail
cd "$(dirname "$0")/.."
tree="$PWD"

commit="$(git rev-parse --verify "${1:-HEAD}^{commit}")"
cpus="${NV_CITIME_CPUS:-0,1}"
jobs="$(taskset -c "$cpus" nproc)"
shared="$(cd "$(git rev-parse --git-common-dir)/../.." && pwd)/shared"

run_dir="${NV_CITIME_DIR:-${TMPDIR:-/tmp}/nv-ci-time}/${commit:0:10}-$(date -u +%Y%m%dT%H%M%S)"
mkdir -p "$run_dir"
git clone --quiet --no-checkout "$tree" "$run_dir/clone"
git -C "$run_dir/clone" checkout --quiet --detach "$commit"
[ -d "$shared" ] && ln -s "$shared" "$run_dir/shared"
log="$run_dir/run.log"

echo "Timing $commit on cores $cpus ($jobs jobs) in $run_dir"
start="$SECONDS"
status=0
(
    cd "$run_dir/clone"
    export CI=true NV_JOBS="$jobs" CCACHE_DIR="$run_dir/ccache"
    taskset -c "$cpus" bash .ci/run </dev/null
) >"$log" 2>&1 || status=$?
total=$((SECONDS - start))

# The stage lines scripts/test.sh prints: "[stage] NAME SECONDS s".
stage_seconds() {
    awk -v name="$1" '$1 == "[stage]" && $2 == name { s = $3 } END { print (s == "" ? "-" : s) }' "$log"
}
minutes() {
    [ "$1" = "-" ] && { echo "-"; return; }
    awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'
}

echo
printf '%-8s %8s %8s\n' stage seconds minutes
for name in deps build tsan fuzz ctest; do
    s="$(stage_seconds "$name")"
    printf '%-8s %8s %8s\n' "$name" "$s" "$(minutes "$s")"
done
printf '%-8s %8s %8s\n' total "$total" "$(minutes "$total")"

# ctest's closing count: "100% tests passed, 0 tests failed out of 512".
counts="$(awk '/tests passed, .* tests failed out of/ { total = $NF; failed = $(NF - 5) }
               END { if (total == "") print "- -"; else print total - failed, total }' "$log")"
read -r passed tests <<<"$counts"
echo "tests passed: $passed of $tests; exit status $status"

echo
echo "Slowest ctest entries:"
# The last filter reads all its input: head would close the pipe under sort, and pipefail would
# end the script before it writes its line.
awk '/Test +#[0-9]+: / {
         for (i = 1; i <= NF; ++i) if ($i == "sec") { printf "%8.1f s  %s\n", $(i - 1), $4 }
     }' "$log" | sort -rn | awk 'NR <= 20'

tsv="$tree/bench/ci-times.tsv"
if [ ! -f "$tsv" ]; then
    printf 'commit\tdate\tcpus\tdeps_s\tbuild_s\ttsan_s\tfuzz_s\tctest_s\ttotal_s\ttests_passed\ttests\tstatus\n' >"$tsv"
fi
printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "${commit:0:10}" "$(date -u +%Y-%m-%dT%H:%MZ)" \
    "$cpus" "$(stage_seconds deps)" "$(stage_seconds build)" "$(stage_seconds tsan)" \
    "$(stage_seconds fuzz)" "$(stage_seconds ctest)" "$total" "$passed" "$tests" "$status" >>"$tsv"
echo
echo "Line added to $tsv; the whole output is in $log"
exit "$status"
