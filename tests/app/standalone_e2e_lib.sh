# Shared steps of the standalone end-to-end runs, sourced by them: a virtual display, the app in
# a fresh home folder, its window, the first-run output-mode question, the roll's pixels on the
# screen, clicks and drags as a hand makes them, a normal quit and the settings file the app saved.
#
# The roll's place in the window's content can be set from outside:
#   NV_E2E_ROLL_ORIGIN="x,y"   top-left of the roll inside the window's content (default 0,0)
#   NV_E2E_MODE_CARD="x,y"     where the output-mode question's MPE card is clicked, in the window's
#                              content (default: the card's middle in a 1400 x 850 window)
#   NV_E2E_MODE_RULE="x,y"     a pixel of the coloured rule under the question's title (likewise)
#   NV_E2E_MIXER_CLOSE="x,y"   the close box of the mixer a fresh app shows, in the window's content
#                              (default: its place in a 1400 x 850 window at UI scale 1)

# The framework's standalone window draws its own 4-pixel border round its 26-pixel title bar
# and its content.
e2e_frame=4
e2e_title_bar=26

# Starts a virtual display in a fresh home folder and waits until it answers. Sets display, home
# and xvfb_pid and exports DISPLAY.
#
# The number is drawn from 100 up: the unit tests that run beside these runs fall back to display
# :0 when none is named, and would die with a server they never asked for when it stops. Runs in
# parallel may draw the same number; the server's lock file names the process that won it, so a
# loser draws again instead of opening its app on another run's display.
e2e_start_display() {
    home=$(mktemp -d)
    trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$home"' EXIT

    display=""
    for _ in $(seq 20); do
        local number=$(( 100 + RANDOM % 800 ))
        Xvfb ":$number" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            if [ "$(tr -d ' \n' 2>/dev/null < "/tmp/.X$number-lock")" = "$xvfb_pid" ] \
                && xdpyinfo -display ":$number" >/dev/null 2>&1; then
                display=":$number"; break 2
            fi
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null
    done
    [ -n "$display" ] || { echo "the virtual display did not start"; exit 1; }
    export DISPLAY="$display"
}

# Starts the virtual display and the app (the first argument) in a fresh home folder; waits for
# its window. Sets display, home, app_pid, window and X, Y, WIDTH, HEIGHT. A run that defines
# e2e_seed_home has it put its files into the home folder before the app starts.
e2e_start() {
    e2e_start_display
    if declare -F e2e_seed_home >/dev/null; then e2e_seed_home; fi

    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$1" >"$home/app.log" 2>&1 &
    app_pid=$!

    window=""
    for _ in $(seq 150); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            echo "the app exited before showing its window"; cat "$home/app.log"; exit 1
        fi
        window=$(xdotool search --name '^Norvalento$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window named Norvalento appeared"; kill -9 "$app_pid"; exit 1; }
    sleep 1

    # The window may be mapped at a placeholder size first and grow to the editor's 1400 x 850 a
    # moment later on a busy machine; the clicks need its final place. Its native window may also
    # be made anew while the app starts, and is then found again by its name.
    WIDTH=0 HEIGHT=0
    for _ in $(seq 50); do
        if geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null); then
            eval "$geometry"   # X, Y, WIDTH, HEIGHT
            [ "$WIDTH" -ge 1400 ] && [ "$HEIGHT" -ge 850 ] && break
        else
            window=$(xdotool search --name '^Norvalento$' 2>/dev/null | head -1)
        fi
        sleep 0.2
    done
    [ "$WIDTH" -ge 1400 ] && [ "$HEIGHT" -ge 850 ] \
        || { echo "the window is ${WIDTH}x${HEIGHT}, smaller than the editor's 1400x850"; kill -9 "$app_pid"; exit 1; }
    IFS=, read -r e2e_roll_x e2e_roll_y <<< "${NV_E2E_ROLL_ORIGIN:-0,0}"
}

# Screen positions of a point in the window's content and of one in the roll.
content_x() { echo $(( X + e2e_frame + $1 )); }
content_y() { echo $(( Y + e2e_frame + e2e_title_bar + $1 )); }
to_screen_x() { content_x $(( e2e_roll_x + $1 )); }
to_screen_y() { content_y $(( e2e_roll_y + $1 )); }

e2e_pixel() {
    import -display "$display" -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 \
        | grep -o '#[0-9A-Fa-f]\{6\}' | head -1
}

# The output-mode question covers the window 600 ms after it opens. It is seen by the coloured
# rule under its title (the grid beneath is grey); answer it on the MPE card and wait until the
# rule has gone. A screenshot of the question goes to the folder given.
e2e_answer_output_mode_question() {
    local out="$1" card_x card_y rule_x rule_y shown="" gone=""
    IFS=, read -r card_x card_y <<< "${NV_E2E_MODE_CARD:-531,477}"
    IFS=, read -r rule_x rule_y <<< "${NV_E2E_MODE_RULE:-700,228}"
    coloured() {
        local h; h=$(e2e_pixel "$(content_x "$rule_x")" "$(content_y "$rule_y")"); h=${h#\#}
        [ -n "$h" ] || return 1
        local r=$(( 16#${h:0:2} )) g=$(( 16#${h:2:2} )) b=$(( 16#${h:4:2} ))
        local hi=$(( r > g ? (r > b ? r : b) : (g > b ? g : b) )) lo=$(( r < g ? (r < b ? r : b) : (g < b ? g : b) ))
        [ $(( hi - lo )) -gt 60 ]
    }
    for _ in $(seq 100); do
        coloured && { shown=1; break; }
        sleep 0.1
    done
    import -display "$display" -window root "$out/standalone-output-mode-question.png" 2>/dev/null
    [ -n "$shown" ] || { echo "the output-mode question did not show"; kill -9 "$app_pid"; exit 1; }
    # On a loaded machine a click can reach the window before it takes presses; a person would
    # click the card again while the question stays.
    for _ in $(seq 3); do
        xdotool mousemove "$(content_x "$card_x")" "$(content_y "$card_y")" click 1
        for _ in $(seq 40); do
            coloured || { gone=1; break; }
            sleep 0.1
        done
        [ -n "$gone" ] && break
    done
    [ -n "$gone" ] || { echo "the output-mode question did not close"; kill -9 "$app_pid"; exit 1; }

    # A fresh app also shows the mixer over the roll's top right; the runs start with it closed,
    # as a person clears the view before working there. A run about the mixer opens it again.
    local close_x close_y
    IFS=, read -r close_x close_y <<< "${NV_E2E_MIXER_CLOSE:-1324,115}"
    xdotool mousemove "$(content_x "$close_x")" "$(content_y "$close_y")" click 1
    sleep 0.3
}

# e2e_choose_pencil X Y: the Pencil's key, typed into the roll once a click there gave it the focus.
e2e_choose_pencil() {
    xdotool mousemove "$(to_screen_x "$1")" "$(to_screen_y "$2")" key v
}

# e2e_read_points TESTS FILTER: asks the test binary where the run clicks (its NV_E2E_POINTS=x,y,...
# line) and reads the numbers into the array p; the run fails when it says nothing.
e2e_read_points() {
    local points
    points=$(NV_E2E_PRINT_POINTS=1 "$1" --gtest_filter="$2" | grep -o 'NV_E2E_POINTS=[0-9,-]*' | cut -d= -f2)
    [ -n "$points" ] || { echo "the test binary did not say where to click"; exit 1; }
    IFS=, read -r -a p <<< "$points"
}

# e2e_lfo_dialog_on_a_new_note APP OUT: the app started and its question answered (a screenshot
# of it to OUT), a note drawn with the Pencil from (p[0], p[1]) to (p[2], p[3]) of the points read,
# and Ctrl+L opening the LFO dialog over it.
e2e_lfo_dialog_on_a_new_note() {
    e2e_start "$1"
    e2e_answer_output_mode_question "$2"
    e2e_choose_pencil "${p[0]}" "${p[1]}"
    e2e_drag "${p[0]}" "${p[1]}" "${p[2]}" "${p[3]}"
    sleep 0.3
    xdotool key ctrl+l
    sleep 0.8
}

# e2e_click X Y: a press and a release in place, in roll pixels.
e2e_click() {
    xdotool mousemove "$(to_screen_x "$1")" "$(to_screen_y "$2")" click 1
    sleep 0.3
}

# A digest of the screen's pixels, to see that a press has been answered: the window and the menus
# it opens, which are windows of their own.
# xwd reads the screen in a fraction of the time ImageMagick's import takes, which a walk asks for
# several times a row.
e2e_window_digest() {
    xwd -display "$display" -root -silent 2>/dev/null | md5sum | cut -d' ' -f1
}

# e2e_click_answered X Y: a click in roll pixels that waits, up to five seconds, until the window
# shows its answer. A loaded machine may draw a sheet or a view late; the next press must land on
# what the musician would see.
e2e_click_answered() {
    local before; before=$(e2e_window_digest)
    xdotool mousemove "$(to_screen_x "$1")" "$(to_screen_y "$2")" click 1
    e2e_wait_for_change "$before"
}

# e2e_click_for_window SCREEN_X SCREEN_Y NAME: a click that should open a window whose title
# matches the regular expression NAME; sets e2e_new_window to its id, or to nothing after three
# tries. A loaded machine may answer late, so each try waits fifteen seconds; a click is given
# again only when the screen has not changed since it, so a late answer is never undone by a
# second press on what replaced the control.
e2e_click_for_window() {
    local before try
    e2e_new_window=""
    xdotool mousemove "$1" "$2"
    sleep 0.5
    for try in 1 2 3; do
        before=$(e2e_window_digest)
        xdotool click 1
        for _ in $(seq 75); do
            e2e_new_window=$(xdotool search --name "$3" 2>/dev/null | head -1)
            [ -n "$e2e_new_window" ] && return 0
            sleep 0.2
        done
        [ "$(e2e_window_digest)" = "$before" ] || return 0
        echo "no answer to the click at $1,$2 (try $try)"
    done
}

# e2e_click_answered_in_content X Y: as e2e_click_answered, in the window's content pixels.
e2e_click_answered_in_content() {
    local before; before=$(e2e_window_digest)
    xdotool mousemove "$(content_x "$1")" "$(content_y "$2")" click 1
    e2e_wait_for_change "$before"
}

# e2e_open_sketch SKETCH FILE_X FILE_Y NAME_BOX_X NAME_BOX_Y OUT: File (at the content point), its
# "Open Sketch (.nv)..." by the menu's keys, and the sketch's whole path given to the open dialog
# (e2e_choose_in_dialog); returns once the dialog has gone. Screenshots of the menu and the typed
# dialog go to OUT; a dialog that never shows or never goes ends the run.
e2e_open_sketch() {
    e2e_click_answered_in_content "$2" "$3"
    import -display "$display" -window root "$6/file-menu.png" 2>/dev/null
    xdotool key Down Down Return
    e2e_choose_in_dialog 'Open Sketch' "$1" "$4" "$5" "$6"
}

# e2e_choose_in_dialog TITLE PATH NAME_BOX_X NAME_BOX_Y OUT: in the framework's own file dialog
# named TITLE (open or save), the whole path typed into its "file:" box (at the point inside the
# dialog, over any name it offers), Return (the dialog goes to the file's folder and keeps its
# name) and Return again (it opens or saves); returns once the dialog has gone. A screenshot of
# the typed dialog goes to OUT; a dialog that never shows or never goes ends the run.
e2e_choose_in_dialog() {
    local title="$1" path="$2" out="$5" chooser=""
    for _ in $(seq 50); do
        chooser=$(xdotool search --name "^$title\$" 2>/dev/null | head -1)
        [ -n "$chooser" ] && break
        sleep 0.2
    done
    [ -n "$chooser" ] || { echo "the dialog $title did not show"; import -display "$display" -window root "$out/no-dialog.png"; kill -9 "$app_pid"; exit 1; }
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell --prefix CHOOSER_ "$chooser")"

    xdotool mousemove $(( CHOOSER_X + $3 )) $(( CHOOSER_Y + $4 )) click 1
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 15 "$path"
    sleep 0.3
    import -display "$display" -window root "$out/$(tr ' ' '-' <<< "${title,,}")-dialog-typed.png" 2>/dev/null
    xdotool key Return
    sleep 0.5
    xdotool key Return

    for _ in $(seq 50); do
        [ -z "$(xdotool search --name "^$title\$" 2>/dev/null)" ] && return 0
        sleep 0.2
    done
    echo "the dialog $title did not close"; import -display "$display" -window root "$out/dialog-stayed.png"; kill -9 "$app_pid"; exit 1
}

# e2e_wait_for_synth_load OUT: waits, up to twenty seconds, until the hosted synth's load log says
# the load's last step returned; sets log to the log file. A load that never ends ends the run.
e2e_wait_for_synth_load() {
    log=""
    for _ in $(seq 100); do
        log=$(find "$home" -name 'plugin_load_breadcrumbs.log' 2>/dev/null | head -1)
        [ -n "$log" ] && grep -q '\[8c\] Success callback returned OK' "$log" && return 0
        sleep 0.2
    done
    echo "the synth did not load"; import -display "$display" -window root "$1/not-loaded.png" 2>/dev/null
    [ -n "$log" ] && cat "$log"; cat "$home/app.log"; kill -9 "$app_pid"; exit 1
}

# e2e_open_synth_page TAB_X TAB_Y GOT_IT_X GOT_IT_Y OUT: the synth tab, then "Got it" on the
# quick-start card a fresh home shows there (in roll pixels); the card's screenshot goes to OUT.
e2e_open_synth_page() {
    e2e_click_answered "$1" "$2"
    import -display "$display" -window root "$5/synth-page-card.png" 2>/dev/null
    e2e_click_answered "$3" "$4"
    sleep 0.5
}

# e2e_wait_for_scan_list OUT: waits, up to thirty seconds, until a deep scan has written its list;
# sets cache to the list's file. A scan that writes none ends the run.
e2e_wait_for_scan_list() {
    cache="$home/.config/Norvalento/scan_results.cache"
    for _ in $(seq 150); do
        [ -f "$cache" ] && break
        sleep 0.2
    done
    [ -f "$cache" ] || { echo "the deep scan wrote no list"; import -display "$display" -window root "$1/no-scan.png" 2>/dev/null; kill -9 "$app_pid"; exit 1; }
}

# e2e_wait_for_change DIGEST: waits, up to five seconds, until the window differs from DIGEST.
e2e_wait_for_change() {
    for _ in $(seq 50); do
        [ "$(e2e_window_digest)" != "$1" ] && break
        sleep 0.1
    done
    sleep 0.2
}

# e2e_drag X0 Y0 X1 Y1 [KEY] [STEPS]: press, drag in STEPS small moves (10 by default) as a hand
# would, release, in roll pixels, with the key (ctrl, shift, alt) held throughout when one is named.
e2e_drag() {
    local x0=$1 y0=$2 x1=$3 y1=$4 key=${5:-} steps=${6:-10}
    [ -n "$key" ] && xdotool keydown "$key"
    xdotool mousemove "$(to_screen_x "$x0")" "$(to_screen_y "$y0")" mousedown 1
    for i in $(seq 1 "$steps"); do
        xdotool mousemove "$(to_screen_x $(( x0 + (x1 - x0) * i / steps )))" "$(to_screen_y $(( y0 + (y1 - y0) * i / steps )))"
        sleep 0.03
    done
    xdotool mouseup 1
    [ -n "$key" ] && xdotool keyup "$key"
    sleep 0.3
}

# Quits through the window's close button, which saves the state first; sets settings to the
# settings file the app wrote. A press that only closes a menu still open (a loaded machine may
# show it late) is consumed by the menu, so the button is pressed again, as a person would, when
# the first press has not closed the app within four seconds.
e2e_quit() {
    local press
    for press in 1 2; do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        xdotool mousemove $(( X + WIDTH - 13 )) $(( Y + 13 )) click 1
        for _ in $(seq $(( press == 1 ? 40 : 100 ))); do
            kill -0 "$app_pid" 2>/dev/null || break 2
            sleep 0.1
        done
        [ -n "${out:-}" ] && import -display "$display" -window root "$out/quit-press-$press-refused.png" 2>/dev/null
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "the app did not quit from its close button"; kill -9 "$app_pid"; cat "$home/app.log"; exit 1
    fi

    settings="$home/.config/Norvalento.settings"
    [ -f "$settings" ] || settings=$(find "$home" -name 'Norvalento.settings' | head -1)
    [ -f "$settings" ] || { echo "the app saved no settings file"; cat "$home/app.log"; exit 1; }
}

# e2e_wait_for_render: waits up to 30 s for the Export panel's render to finish, which shows as
# its result window ("Export Audio") with the rendered WAV in $TMPDIR; sets rendered to the file,
# empty when none came.
e2e_wait_for_render() {
    rendered=""
    for _ in $(seq 150); do
        if [ -n "$(xdotool search --name '^Export Audio$' 2>/dev/null)" ]; then
            rendered=$(find "$TMPDIR" -name 'Norvalento_render_*.wav' 2>/dev/null | head -1)
            [ -n "$rendered" ] && break
        fi
        sleep 0.2
    done
    sleep 0.3
}

# e2e_saved_preferences OUT: sets preferences to the settings.json the app wrote in its home folder
# and copies it to the folder OUT; the run fails when the app wrote none.
e2e_saved_preferences() {
    preferences=$(find "$home" -name 'settings.json' | head -1)
    [ -f "$preferences" ] || { echo "the app saved no settings.json"; cat "$home/app.log"; exit 1; }
    cp "$preferences" "$1/settings.json"
}

# The window's content size now: sets content_w and content_h.
e2e_content_size() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    content_w=$(( WIDTH - 2 * e2e_frame ))
    content_h=$(( HEIGHT - 2 * e2e_frame - e2e_title_bar ))
}

# e2e_wait_for_growth: after a change of the UI scale the window follows the editor's new size a
# moment later; waits up to ten seconds for its content to be wider than content_w and sets
# grown_w and grown_h.
e2e_wait_for_growth() {
    local before_w="$content_w" before_h="$content_h"
    for _ in $(seq 50); do
        e2e_content_size
        [ "$content_w" -gt "$before_w" ] && break
        sleep 0.2
    done
    grown_w="$content_w"; grown_h="$content_h"
    content_w="$before_w"; content_h="$before_h"
}

# e2e_check_growth NUM DEN: whether the content grew from content_w x content_h by NUM/DEN, held
# within the 2000 x 1200 a scale change grows it to and within the screen, frame and title bar
# included. The limits hold the window, whose frame and title bar then take their share: the
# content may come out that much smaller. Sets status to 1 and says so when not.
e2e_check_growth() {
    local want_w=$(( content_w * $1 / $2 )) want_h=$(( content_h * $1 / $2 )) screen_w screen_h
    read -r screen_w screen_h <<< "$(xdotool getdisplaygeometry)"
    local most_w=$(( screen_w - 2 * e2e_frame )) most_h=$(( screen_h - 2 * e2e_frame - e2e_title_bar ))
    [ "$most_w" -gt 2000 ] && most_w=2000
    [ "$most_h" -gt 1200 ] && most_h=1200
    [ "$want_w" -gt "$most_w" ] && want_w=$most_w
    [ "$want_h" -gt "$most_h" ] && want_h=$most_h
    local slack_w=$(( 2 * e2e_frame + 2 )) slack_h=$(( 2 * e2e_frame + e2e_title_bar + 2 ))
    if [ "$grown_w" -gt $(( want_w + 2 )) ] || [ "$grown_w" -lt $(( want_w - slack_w )) ] \
       || [ "$grown_h" -gt $(( want_h + 2 )) ] || [ "$grown_h" -lt $(( want_h - slack_h )) ]; then
        echo "the window's content went from ${content_w}x${content_h} to ${grown_w}x${grown_h}, not about ${want_w}x${want_h}"
        status=1
    fi
}

# A grown window reaches past the virtual screen's right edge: it is moved to the screen's corner
# and made to fit, as a person would, so that its close button can be pressed. On a loaded
# machine the app's own growth may arrive after the fit and undo it, so the fit is repeated until
# the window keeps its place and size.
e2e_fit_on_screen() {
    for _ in $(seq 10); do
        xdotool windowmove "$window" 0 0
        xdotool windowsize "$window" 1800 1000
        sleep 0.5
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "$X" -le 10 ] && [ "$Y" -le 40 ] && [ "$WIDTH" -eq 1800 ] && [ "$HEIGHT" -eq 1000 ] && break
    done
}
