#!/usr/bin/env bash
# What the standalone app costs while a musician looks at a full sketch and nothing moves: the app
# under a virtual display in a fresh home folder, the first-run question answered, a sketch of
# 2,000 curve notes opened through File > Open (all of them on screen), the pointer off the window.
# Three stretches are measured: the mixer closed (as the first-run question leaves it), the mixer
# open again from its toolbar button, and the synth page (the built-in synth's) shown from the
# synth tab with its quick-start card closed. For each: the share of one core the
# process used (its /proc stat over the stretch, the target being under 2 %), its threads'
# wake-ups a second, and the paints of each region of the window (the app's paint log,
# NV_PAINT_LOG, read after a normal quit): nothing changed, so nothing may paint.
#
#   bench/idle_cost.sh <app> <test binary> [seconds per stretch, 20] [output folder] [--check]
#
# With NV_EMPTY_WINDOW naming the framework's empty window (the norvalento_empty_window target),
# that window is measured for as long on the same display once the app has quit, and each
# stretch's share is also given as a multiple of the empty window's: the framework's own floor.
#
# With --check the run fails when a region painted during a stretch (the count check that ctest
# runs as StandaloneIdlePaintsEndToEnd); the CPU share is only printed, never judged: how busy a
# shared machine is is no test's business.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../tests/app/standalone_e2e_lib.sh"

app="${1:?the standalone app}"
tests="${2:?the test binary}"
seconds="${3:-20}"
out="${4:-$(mktemp -d)}"
check="${5:-}"
mkdir -p "$out"
settle_seconds=4

e2e_read_points "$tests" 'StandaloneIdleRun.PrintsWhereItPresses'
file_x=${p[0]} file_y=${p[1]} everything_x=${p[2]} everything_y=${p[3]} name_box_x=${p[4]} name_box_y=${p[5]}
mixer_x=${p[6]} mixer_y=${p[7]} tab_x=${p[8]} tab_y=${p[9]} gotit_x=${p[10]} gotit_y=${p[11]}

# The sketch is written by the test binary; the app logs its paints into the home folder.
e2e_seed_home() {
    sketch="$home/sketches/DenseSketch.nv"
    mkdir -p "$home/sketches"
    NV_E2E_WRITE_SKETCH="$sketch" "$tests" --gtest_filter='StandaloneIdleRun.WritesTheDenseSketch' >"$home/sketch-writer.log" 2>&1 \
        && [ -f "$sketch" ] || { echo "the sketch could not be written"; cat "$home/sketch-writer.log"; exit 1; }
    export NV_PAINT_LOG="$home/paints.log"
}

e2e_start "$app"
e2e_answer_output_mode_question "$out"
e2e_open_sketch "$sketch" "$file_x" "$file_y" "$name_box_x" "$name_box_y" "$out"
sleep 0.8
e2e_click_answered_in_content "$everything_x" "$everything_y"

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
wake_ups() { cat /proc/"$app_pid"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
ticks_per_second=$(getconf CLK_TCK)

# idle_stretch NAME: the pointer off the window, a moment to settle (the sketch's notes go in over
# a few turns of the message loop, a click's hover fades), then the measured seconds. Appends
# "NAME START_MS END_MS TICKS WAKE_UPS" to the stretches.
stretches=()
idle_stretch() {
    xdotool mousemove $(( X + WIDTH + 50 )) $(( Y + HEIGHT + 50 ))
    sleep "$settle_seconds"
    import -display "$display" -window root "$out/idle-$1.png" 2>/dev/null
    local start ticks wakes
    start=$(now_ms); ticks=$(cpu_ticks); wakes=$(wake_ups)
    sleep "$seconds"
    stretches+=("$1 $start $(now_ms) $(( $(cpu_ticks) - ticks )) $(( $(wake_ups) - wakes ))")
}

idle_stretch mixer-closed
e2e_click_answered_in_content "$mixer_x" "$mixer_y"
idle_stretch mixer-open
e2e_open_synth_page "$tab_x" "$tab_y" "$gotit_x" "$gotit_y" "$out"
idle_stretch synth-page

# The paint log is written when the editor goes, at a normal quit.
e2e_quit
[ -f "$NV_PAINT_LOG" ] || { echo "the app wrote no paint log"; cat "$home/app.log"; exit 1; }
cp "$NV_PAINT_LOG" "$out/paints.log"

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneIdleRun.HeldTheDenseSketch' >"$out/held-sketch.log" 2>&1 \
    || { cat "$out/held-sketch.log"; exit 1; }

# The framework's floor: its empty window alone on the same display, measured the same way.
floor_ticks=""
if [ -n "${NV_EMPTY_WINDOW:-}" ]; then
    HOME="$home" "$NV_EMPTY_WINDOW" >"$home/empty-window.log" 2>&1 &
    app_pid=$!
    for _ in $(seq 100); do
        xdotool search --name '^Empty Window$' >/dev/null 2>&1 && break
        sleep 0.2
    done
    idle_stretch empty-window
    read -r _ floor_start floor_end floor_ticks _ <<< "${stretches[-1]}"
    unset 'stretches[-1]'
    kill "$app_pid"
    awk -v ticks="$floor_ticks" -v hz="$ticks_per_second" -v ms=$(( floor_end - floor_start )) \
        'BEGIN { printf "idle empty framework window: %.2f %% of a core over %.1f s\n", 100 * ticks / hz / (ms / 1000), ms / 1000 }'
fi

status=0
regions="window toolbar roll status mixer synth"
for stretch in "${stretches[@]}"; do
    read -r name start end ticks wakes <<< "$stretch"
    awk -v ticks="$ticks" -v hz="$ticks_per_second" -v ms=$(( end - start )) -v w="$wakes" -v name="$name" \
        'BEGIN { printf "idle %s: %.2f %% of a core over %.1f s (target under 2 %%), %.0f thread wake-ups a second\n",
                 name, 100 * ticks / hz / (ms / 1000), ms / 1000, w / (ms / 1000) }'
    [ -n "$floor_ticks" ] && awk -v ticks="$ticks" -v floor="$floor_ticks" -v ms=$(( end - start )) \
        -v fms=$(( floor_end - floor_start )) \
        'BEGIN { if (floor > 0) printf "  %.2fx the empty framework window\n", (ticks / ms) / (floor / fms) }'
    counts=$(awk -v a="$start" -v b="$end" -v regions="$regions" '
        $1 >= a && $1 <= b { for (i = 2; i <= NF; i++) n[$i]++ }
        END { split (regions, r, " "); line = "  paints:"; for (i = 1; i in r; i++) line = line " " r[i] " " (n[r[i]] + 0); print line }' \
        "$NV_PAINT_LOG")
    echo "$counts"
    if [ -n "$(echo "$counts" | grep -E ' [1-9][0-9]*( |$)')" ]; then
        echo "  a region painted while nothing changed"
        status=1
    fi
done

[ "$check" = "--check" ] && exit "$status"
exit 0
