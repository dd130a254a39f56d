#!/usr/bin/env bash
# The standalone app starts under a virtual display with no sound card, shows its window and
# exits cleanly on SIGTERM.
set -u
app="$1"
. "$(dirname "$0")/standalone_e2e_lib.sh"
e2e_start_display

HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$home/app.log" 2>&1 &
app_pid=$!

shown=0
for _ in $(seq 150); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "the app exited before showing its window"; cat "$home/app.log"; exit 1
    fi
    if xwininfo -display "$display" -root -tree 2>/dev/null | grep -q '"Norvalento"'; then
        shown=1; break
    fi
    sleep 0.2
done

if [ "$shown" -ne 1 ]; then
    echo "no window named Norvalento appeared"; cat "$home/app.log"; kill -9 "$app_pid"; exit 1
fi

# The editor window opens at the document's size, 1400 x 850, inside the standalone's frame. The
# window may be mapped at a placeholder size first and grow a moment later on a busy machine.
for _ in $(seq 50); do
    geometry=$(DISPLAY="$display" xdotool search --name '^Norvalento$' getwindowgeometry 2>/dev/null \
               | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\)$/\1 \2/p' | sort -n -r | head -n 1)
    read -r width height <<<"${geometry:-0 0}"
    [ "$width" -ge 1400 ] && [ "$height" -ge 850 ] && break
    sleep 0.2
done
if [ "$width" -lt 1400 ] || [ "$height" -lt 850 ]; then
    echo "the window is ${width}x${height}, smaller than the editor's 1400x850"
    kill -9 "$app_pid"; exit 1
fi

kill -TERM "$app_pid"
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done

if kill -0 "$app_pid" 2>/dev/null; then
    echo "the app did not exit after SIGTERM"; kill -9 "$app_pid"; exit 1
fi

wait "$app_pid"
status=$?
# A clean exit on SIGTERM is 0, or 143 when the app lets the default handler end it.
if [ "$status" -ne 0 ] && [ "$status" -ne 143 ]; then
    echo "the app exited with status $status"; cat "$home/app.log"; exit 1
fi
echo "standalone window shown and closed cleanly"
