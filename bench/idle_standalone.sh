#!/usr/bin/env bash
# What the standalone app costs while nothing happens: the window open under a virtual display, the
# pointer off the roll, nothing playing. Prints the share of one processor core the app used over
# the measured seconds and how often its threads woke.
#   bench/idle_standalone.sh <app> [seconds]

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tests/app/standalone_e2e_lib.sh"

app="${1:?the standalone app}"
seconds="${2:-20}"
out=$(mktemp -d)

e2e_start "$app"
e2e_answer_output_mode_question "$out"
xdotool mousemove $(( X + WIDTH + 50 )) $(( Y + HEIGHT + 50 ))
sleep 3

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
switches() { cat /proc/"$app_pid"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

ticks_before=$(cpu_ticks); switches_before=$(switches)
sleep "$seconds"
ticks_after=$(cpu_ticks); switches_after=$(switches)

awk -v t=$(( ticks_after - ticks_before )) -v hz="$ticks_per_second" -v s="$seconds" \
    -v w=$(( switches_after - switches_before )) \
    'BEGIN { printf "idle standalone: %.2f %% of a core over %d s, %.0f thread wake-ups a second\n", 100 * t / hz / s, s, w / s }'

kill "$app_pid" 2>/dev/null || true
rm -rf "$out"
