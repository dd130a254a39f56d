#!/usr/bin/env bash
# The whole window walked as a musician would: the standalone app under a virtual display in a
# fresh home folder, the first-run question answered, then each row of a table in turn: a
# screenshot before, the press, a screenshot after, the row's region compared, what the press
# opened closed again by its own way out and compared with the first screenshot. The places come
# from the editor's own layout (the test binary prints them as JSON). After the quit the saved
# sketch must hold exactly the notes the table meant to make (its .notes file beside it; none
# without one): no press went through a control to the notes. A .saved file beside the table names
# values the quit must have saved, a line each: "preference KEY VALUE" (the settings.json the
# app's preferences are kept in) or "state XPATH VALUE" (an XPath expression read from the saved
# sketch's root element, such as @monoBendRange or count(TriggerCues/Cue));
# a .routes file, the trigger mod routes it must have saved; a .printed file ("LOW HIGH"), the
# range of note numbers every note printed from an audio file must lie in (instead of .notes).
#
# Arguments: the app, the test binary, the test output folder, the table (controls.tsv when not
# given). The folder receives the screenshots, controls.json, results.tsv, index.html (a
# gallery page of every row) and timing.log (each step of each row with the time it ended).
#
# A table's rows, tab-separated; lines starting with # are comments:
#   control  the name the test binary gives the control's place under (the WalkedControls.SayWhere*
#            tests), or for a key a name for the row
#   press    click, rclick, dclick, drag:TO, hover, in:TITLE:HOW, key:KEYS, keydown:KEY,
#            keyup:KEY, menu:..., type:TEXT, via:OTHER, cue:WAV:PRESS or looped:PRESS (see act
#            below)
#   expect   changes: the region must differ after the press; same: it must not (nothing to do)
#   region   the box compared before and after: a control's name, or "screen" for the whole
#            display (menus and panels are windows of their own)
#   close    how what the press opened is closed again: Escape, "again" (the same press),
#            key:KEYS, menu:N (as the press), "title" (a click on the window's title bar),
#            in:TITLE:CONTROL (a click in the window so titled, a window of the app's own such as
#            a popped-out dialog, at CONTROL's place, which the test binary gives in that
#            window's own coordinates),
#            name:TITLE:TEXT (TEXT typed into the "file:" box of the file chooser so titled, at the
#            box chooser_name_TITLE, or else chooser_name, in the dialog's own pixels, then
#            Return; @fixtures stands for the tests' fixtures folder, @out for the walk's output
#            folder), file:PATH (the run's home folder must hold the file), cued:WAV (JACK mode:
#            $out/WAV played into the app's input and waited for to its end, as a singer finishes
#            before the next press), xml:PATH:CHECKS (the
#            XML file PATH under the run's home holds the values, xml_holds.py's checks joined by
#            ","), "still" (a wait until the window stops changing),
#            "differs" (the region must differ from the first screenshot by then),
#            unmoved:REGION (REGION must look as in the first screenshot with the pointer not
#            moved since), pixel:CONTROL:RRGGBB (the pixel in
#            the middle of CONTROL's box comes within 10 % a channel of the colour, within about
#            five seconds), lit:TITLE:CONTROL[:RRGGBB] (some pixel of CONTROL's box in the window
#            so titled has a colour channel at 0x80 or more, or comes within 10 % a channel of
#            the colour given, within about five seconds), dark:TITLE:CONTROL[:RRGGBB] (no pixel
#            there lit; with a colour, none within 10 % a channel of it by about five seconds: a
#            warning that must have gone), reads:CONTROL:REGEX[:CONDITION] (CONTROL's box reads as
#            REGEX says, with the CONDITION over its named groups; text_reads.py; within about
#            fifteen seconds; REGEX holds no "+" or ":"), readsin:TITLE:CONTROL:REGEX[:CONDITION]
#            (the same of CONTROL's box in the window so titled, in that window's own pixels),
#            "unlooped" (JACK mode: the loop of a looped: press undone), keydown:KEY or
#            keyup:KEY, "kept" (what the steps did stays, as a
#            scan that moved the view: the region is not compared with the first screenshot
#            afterwards, and the next rows start from it), another control's name (a click), a
#            press of act on another control written PRESS@CONTROL, or "none", or several of these
#            windows:TITLE:N[:WMIN-WMAXxHMIN-HMAX] (exactly N windows so titled show, each, when
#            the sizes are given, within them; waited for up to ten seconds, and the screen then
#            kept as NN-CONTROL-2-windows.png), aside:TITLE (the window so titled moved to the
#            display's right edge, as a hand drags a window off what it covers),
#            height:TITLE:CONTROL (the window so titled as high as CONTROL's box, within 2 px),
#            away:TITLE (the window so titled moved nearly off the display's foot),
#            resize:TITLE:BY (the window so titled made BY pixels taller, or smaller),
#            joined by "+"; the region must then look as it did before the press, within about
#            five seconds of the last step
set -u
app="$1"
tests="$2"
out="$3"
here="$(cd "$(dirname "$0")" && pwd)"
table="${4:-$here/controls.tsv}"
expected_notes="${table%.tsv}.notes"
expected_takes="${table%.tsv}.takes"
expected_saved="${table%.tsv}.saved"
expected_routes="${table%.tsv}.routes"
expected_printed="${table%.tsv}.printed"
rm -rf "$out"
mkdir -p "$out"
. "$here/../app/standalone_e2e_lib.sh"
# The screen is captured, digested and compared by the screen tool built beside the test binary.
screen_tool="$(dirname "$tests")/norvalento_screen"
e2e_window_digest() { DISPLAY="$display" "$screen_tool" digest; }

# JACK mode, for the voice table (controls-voice.tsv): the app runs on the JACK device of a
# server of the walk's own, whose dummy backend needs neither a sound card nor real-time
# scheduling. The singer client (voice_jack_client.py) is the device the app connects to: it plays
# a WAV into the app's input on a row's cue (press cue:WAV:PRESS) and keeps the app's output when
# asked. The press sing:sequence sings the four tones of tests/fixtures/voice/sung_sequence.sh
# into the app, keeps what the app plays meanwhile and has heard_notes.py check it for the tones'
# notes, in time and in tune. Both are stopped by their pids at the end.
jack_mode=no
case "$(basename "$table")" in controls-voice.tsv) jack_mode=yes ;; esac
if [ "$jack_mode" = yes ]; then
    jack_server="nv-walk-$$"
    jack_control="$out/jack"
    mkdir -p "$jack_control"
    jackd --no-realtime -n "$jack_server" -d dummy -r 48000 -p 256 >"$out/jackd.log" 2>&1 &
    jackd_pid=$!
    export JACK_DEFAULT_SERVER="$jack_server"
    for _ in $(seq 50); do
        /usr/bin/python3 "$here/voice_jack_client.py" --server "$jack_server" --control "$jack_control" \
            >"$out/singer.log" 2>&1 &
        singer_pid=$!
        for _ in $(seq 30); do grep -q ready "$out/singer.log" 2>/dev/null && break 2; sleep 0.1; done
        kill "$singer_pid" 2>/dev/null
    done
    grep -q ready "$out/singer.log" \
        || { echo "the JACK server or its singer did not start"; cat "$out/jackd.log" "$out/singer.log"; kill "$jackd_pid"; exit 1; }
    espeak-ng -s 120 -w "$out/sung-voice.wav" "la la la, la la la la, la la la la la" \
        && sox "$out/sung-voice.wav" -r 48000 -c 1 -b 16 "$out/sung.wav"
    "$here/../fixtures/voice/sung_sequence.sh" "$out/sequence.wav" >"$out/sequence-tones.txt"
    # A steady A (440 Hz) at -6 dBFS for the voice window's level and pitch readouts.
    sox -n -r 48000 -c 1 -b 16 "$out/a440.wav" synth 8 sine 440 vol 0.5
    # The clip advice: the A at full scale (undithered, so its peaks reach 0.99997 and nothing
    # wraps), long enough to clip on while the warning is read; then at -20 dBFS while the warning
    # must hold and go.
    sox -D -n -r 48000 -c 1 -b 16 "$out/clip.wav" synth 40 sine 440 vol 1.0
    sox -n -r 48000 -c 1 -b 16 "$out/hush.wav" synth 8 sine 440 vol 0.1
    # The guided calibration's takes: the room (silence), the quietest note (220 Hz at -40 dBFS)
    # and the loudest (-6 dBFS), two seconds each; the lowest note, a low A (110 Hz, -12 dBFS)
    # held past the PITCH take's five seconds.
    sox -n -r 48000 -c 1 -b 16 "$out/room.wav" trim 0 2
    sox -n -r 48000 -c 1 -b 16 "$out/quiet.wav" synth 2 sine 220 vol 0.01
    sox -n -r 48000 -c 1 -b 16 "$out/loud.wav" synth 2 sine 220 vol 0.5
    sox -n -r 48000 -c 1 -b 16 "$out/low.wav" synth 6.5 sine 110 vol 0.25

    # The standalone's device set-up in its fresh home: the singer's ports, at the server's rate.
    e2e_seed_home() {
        mkdir -p "$home/.config"
        cat >"$home/.config/Norvalento.settings" <<'SETUP'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="nvsinger" audioInputDeviceName="nvsinger"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="256" audioDeviceInChans="1"
                 audioDeviceOutChans="11"/>
  </VALUE>
</PROPERTIES>
SETUP
        # The user's start-up voice preset, which only routes the TONGUE and OPEN rows; the
        # routes it names must reach the sketch saved at the quit (controls-voice.saved).
        local presets="$home/Documents/Norvalento/Voice Presets"
        mkdir -p "$presets"
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<NVVoicePreset version="1"><Engine routeSlots="3,1"/></NVVoicePreset>\n' \
            >"$presets/Default.mvp"
    }
fi

# The voice panel's tables feed the voice chain an exponential sweep from 110 to 440 Hz over six
# seconds (notes 45 to 69), chosen as an audio file from the walk's output folder.
case "$(basename "$table")" in
    controls-voice*.tsv) sox -n -r 44100 -c 1 "$out/sweep.flac" synth 6 sine 110/440 vol 0.5 ;;
esac

# A table named *-200.tsv walks the app at 200 % UI scale, chosen in its preferences before it
# starts; the places the walk needs before the table's rows are then the 200 % ones.
ui_scale=100
case "$(basename "$table")" in *-200.tsv) ui_scale=200 ;; esac
if [ "$ui_scale" != 100 ]; then
    e2e_seed_home() {
        mkdir -p "$home/.config/Norvalento"
        # A preferences file makes the app no fresh install: the What's New card would show.
        printf '{"uiScale": %s, "showWhatsNewOnStartup": false}\n' "$ui_scale" >"$home/.config/Norvalento/settings.json"
    }
fi

# The controls' boxes, "x y w h" in the window's content, by name: one JSON line from each of the
# test binary's WalkedControls.SayWhere* tests.
NV_E2E_PRINT_POINTS=1 "$tests" --gtest_filter='WalkedControls.SayWhere*' \
    | grep -o 'NV_E2E_CONTROLS=.*' | cut -d= -f2- > "$out/controls.json"
[ -s "$out/controls.json" ] || { echo "the test binary did not say where the controls are"; exit 1; }
declare -A box
eval "$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    for name, (x, y, w, h) in json.loads(line).items():
        print(f"box[{name}]=\"{x} {y} {w} {h}\"")
' "$out/controls.json")"

# The first-run question's MPE card and the close box of the mixer a fresh app shows, where the
# layout puts them.
centre_of() { local x y w h; read -r x y w h <<< "${box[$1]}"; echo "$(( x + w / 2 )),$(( y + h / 2 ))"; }
NV_E2E_MODE_CARD=$(centre_of mode_card)
# The voice walk answers on the pitch-wheel card (saved, controls-voice.saved).
[ "$jack_mode" = yes ] && NV_E2E_MODE_CARD=$(centre_of mode_card_wheel)
NV_E2E_MIXER_CLOSE=$(centre_of mixer_close)
if [ "$ui_scale" != 100 ]; then
    NV_E2E_MODE_CARD=$(centre_of "mode_card_$ui_scale")
    NV_E2E_MODE_RULE=$(centre_of "mode_rule_$ui_scale")
    NV_E2E_MIXER_CLOSE=$(centre_of "mixer_close_$ui_scale")
    export NV_E2E_MODE_RULE
fi
export NV_E2E_MODE_CARD NV_E2E_MIXER_CLOSE

e2e_start "$app"
if [ "$jack_mode" = yes ]; then
    trap 'kill $singer_pid $jackd_pid $xvfb_pid 2>/dev/null; rm -rf "$home"' EXIT
fi
e2e_answer_output_mode_question "$out"
eval "$(xdotool getwindowgeometry --shell "$window")"
home_geometry="$X $Y $WIDTH $HEIGHT"

# The pointer rests on the title bar for every screenshot, so that no hover look is compared. A
# look the pointer left fades for a moment; a pointer already resting there has waited for it.
park() {
    [ "$hovering" = yes ] && return
    local x y; x=$(content_x 400); y=$(( Y + e2e_frame + e2e_title_bar / 2 ))
    [[ "$(xdotool getmouselocation 2>/dev/null)" == "x:$x y:$y "* ]] && return
    xdotool mousemove "$x" "$y"; sleep 0.4
}

# Entering or leaving fullscreen gives the app a new native window: the one shown now, and its place.
find_window() {
    local shown; shown=$(xdotool search --onlyvisible --name '^Norvalento$' 2>/dev/null | tail -1)
    [ -n "$shown" ] && window="$shown"
    eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
}

# other_window TITLE: the window of the app's own so titled (waited for up to ten seconds) in
# other, and its place in OTHER_X, OTHER_Y, OTHER_WIDTH and OTHER_HEIGHT.
other_window() {
    other=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1)
    [ -n "$other" ] || return 1
    eval "$(xdotool getwindowgeometry --shell --prefix OTHER_ "$other")"
}

# Presses written in:TITLE:HOW land in the window so titled: its controls' places are in that
# window's own pixels (no window manager frames it).
in_window=""
hovering=no

# screen_point NAME: the middle of a control on the screen, "x y". A control of the toolbar's right
# group keeps its distance from the window's right edge; in fullscreen the window has no frame or
# title bar and is as wide as the display.
screen_point() {
    local x y w h; read -r x y w h <<< "${box[$1]}"
    if [ -n "$in_window" ]; then
        other_window "$in_window" || { echo "no window titled $in_window showed" >&2; return 1; }
        echo "$(( OTHER_X + x + w / 2 )) $(( OTHER_Y + y + h / 2 ))"
        return
    fi
    find_window
    if [ "$X $Y $WIDTH $HEIGHT" = "$home_geometry" ]; then
        echo "$(content_x $(( x + w / 2 ))) $(content_y $(( y + h / 2 )))"
    else
        local home_w; home_w=$(cut -d' ' -f3 <<< "$home_geometry")
        echo "$(( X + WIDTH - (home_w - 2 * e2e_frame - x - w / 2) )) $(( Y + y + h / 2 ))"
    fi
}

# press NAME [BUTTON [CLICKS]]: clicks in the middle of a control (the left button once by default).
press() {
    local at; at=$(screen_point "$1") || return 1
    # shellcheck disable=SC2086
    xdotool mousemove $at click --repeat "${3:-1}" --delay 80 "${2:-1}"
}

# drag FROM TO: the left button pressed in the middle of one control, moved in steps to the middle
# of another and released there, as a hand would.
drag() {
    local from to; read -r -a from <<< "$(screen_point "$1")"; read -r -a to <<< "$(screen_point "$2")"
    xdotool mousemove "${from[0]}" "${from[1]}" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(( from[0] + (to[0] - from[0]) * step / 8 )) $(( from[1] + (to[1] - from[1]) * step / 8 ))
        sleep 0.03
    done
    xdotool mouseup 1
}

# The pointer pressed in the middle of a control and moved while the left button is down, as a
# hand plays the Perform tool: one xdotool run from the press to the release, so that its pauses
# keep time. gesture CONTROL glide ROWS SECONDS HOLD: up ROWS rows (the control's height a row)
# evenly over SECONDS, then held still HOLD seconds. gesture CONTROL zigzag ROWS HZ SECONDS: up
# ROWS rows and back HZ times a second for SECONDS.
gesture() {
    local x y w h; read -r x y w h <<< "${box[$1]}"
    local at; read -r -a at <<< "$(screen_point "$1")"
    # shellcheck disable=SC2046
    xdotool mousemove "${at[0]}" "${at[1]}" mousedown 1 \
        $(awk -v x="${at[0]}" -v y="${at[1]}" -v row="$h" -v kind="$2" -v rows="$3" -v a="$4" -v b="$5" '
            BEGIN {
                step = 1 / 30
                if (kind == "glide") {
                    n = int (a / step + 0.5)
                    for (i = 1; i <= n; ++i) printf "sleep %.4f mousemove %d %d ", step, x, y - rows * row * i / n
                    printf "sleep %s ", b
                } else {
                    n = int (b / step + 0.5)
                    for (i = 1; i <= n; ++i) {
                        phase = (i * step * a) % 1
                        printf "sleep %.4f mousemove %d %d ", step, x, y - rows * row * (phase < 0.5 ? 2 * phase : 2 - 2 * phase)
                    }
                }
            }') \
        mouseup 1
}

# act HOW CONTROL: one press of a row or of its way out.
#   click, rclick (the right button), dclick (a double click): in the middle of CONTROL
#   drag:TO: from CONTROL's middle to TO's middle
#   key:KEYS: typed to the window (xdotool's names), whose focus the last press in the roll left
#   with the roll; a chord may be written with "-" (key:ctrl-z), as a close step must
#   keydown:KEY, keyup:KEY: the key only pressed, or only released (a held key: its release is
#   the row's close)
#   menu:N: a click on CONTROL (a menu's button), then Down N times and Return, as the keys reach
#   the menu's N-th item a press can choose; the keys wait until the screen shows the menu (it
#   differs from unpressed, a digest of the screen before the click, taken now when not given)
#   menu:PRESS:KEYS: a menu opened by PRESS on CONTROL, then an item picked by keys (xdotool's
#   names, spaces between: Down... Right... Return)
#   type:TEXT: a click in CONTROL (a text field), its text selected and TEXT typed over it
#   via:OTHER: the pointer rests on OTHER first (whose hover slides CONTROL out), then clicks CONTROL
#   hover: the pointer comes to rest on CONTROL and stays there for the row's screenshots
#   in:TITLE:HOW: HOW in the window so titled, at its controls' places
#   glide:ROWS:SECONDS:HOLD, zigzag:ROWS:HZ:SECONDS: a Perform gesture from CONTROL's middle
#   (gesture above)
#   looped:PRESS (JACK mode): the app's output is heard on its input from now on, 20 ms later, as
#   a speaker across the room by the microphone (the singer client's loop), then PRESS
#   sing:NAME (JACK mode): NAME.wav sung into the app while its output is kept as NAME-heard.wav,
#   a screenshot halfway (NN-CONTROL-2-singing.png), then the heard notes checked against the
#   tones of NAME-tones.txt; CONTROL is not pressed
act() {
    case "$1" in
        cue:*) local rest="${1#cue:}"; echo "$out/${rest%%:*}" >"$jack_control/play"; act "${rest#*:}" "$2" ;;
        looped:*) echo on >"$jack_control/loop"; act "${1#looped:}" "$2" ;;
        sing:*) local sung="$out/${1#sing:}"
                echo "$sung.wav $sung-heard.wav" >"$jack_control/sing.part" && mv "$jack_control/sing.part" "$jack_control/sing"
                sleep 1.5; shot "$name-2-singing"
                for _ in $(seq 100); do [ -f "$sung-heard.wav" ] && break; sleep 0.1; done
                "$here/heard_notes.py" "$sung-heard.wav" "$sung-tones.txt" >"$sung-heard.txt" 2>&1 \
                    || { echo "$2: the app did not play the sung tones back in time and in tune"; status=1; }
                cat "$sung-heard.txt" ;;
        menu:*) local m="${1#menu:}" b; b=${unpressed:-$(e2e_window_digest)}
                [[ "$m" =~ ^[0-9]+$ ]] && m="click:$(printf 'Down %.0s' $(seq "$m"))Return"
                act "${m%%:*}" "$2"; e2e_wait_for_change "$b"; mark "menu shown"
                # A menu the right button opens comes up under the pointer, which may rest on one
                # of its items. The pointer leaves it for the screen's corner: a menu the pointer
                # has left highlights nothing, so the first Down reaches its first item.
                if [ "${m%%:*}" = rclick ]; then xdotool mousemove 1 1; sleep 0.3; fi
                # shellcheck disable=SC2086
                xdotool key --delay 60 ${m#*:} ;;
        click) press "$2" ;;
        hover) local at; at=$(screen_point "$2") || return 1
               # shellcheck disable=SC2086
               # Resting, as a hand does, past the moment a tooltip waits for.
               xdotool mousemove $at; hovering=yes; sleep 1.5 ;;
        in:*) local rest="${1#in:}" answered_in
              in_window="${rest%%:*}"; act "${rest#*:}" "$2"; answered_in=$?; in_window=""
              return "$answered_in" ;;
        type:*) press "$2"; xdotool key ctrl+a type "${1#type:}" ;;
        via:*) local rest; read -r -a rest <<< "$(screen_point "${1#via:}")"; xdotool mousemove "${rest[@]}"; sleep 0.4; press "$2" ;;
        rclick) press "$2" 3 ;;
        dclick) press "$2" 1 2 ;;
        drag:*) drag "$2" "${1#drag:}" ;;
        glide:*|zigzag:*) local shape; IFS=: read -r -a shape <<< "$1"; gesture "$2" "${shape[@]}" ;;
        key:*) xdotool key "$(tr - + <<< "${1#key:}")" ;;
        keydown:*|keyup:*) xdotool "${1%%:*}" "${1#*:}" ;;
        *) return 1 ;;
    esac
}

# shot NAME: a screenshot of the whole display. The capture itself is kept as it came (in raw/,
# by the screen tool built beside the test binary) while its row lasts: the comparisons read it,
# and shot_digest is its digest, the same e2e_window_digest gives. The NAME.png of the gallery is
# written from it in the background while the walk goes on.
raw="$out/raw"
mkdir -p "$raw"
converting=""
declare -A digest_of
written() { [ -z "$converting" ] || wait "$converting"; converting=""; }
shot() {
    written
    shot_digest=$(DISPLAY="$display" "$screen_tool" grab "$raw/$1.capture")
    digest_of[$1]=$shot_digest
    "$screen_tool" png "$raw/$1.capture" "$out/$1.png" &
    converting=$!
}

# The first screenshot of a row, of a steady screen: taken again while the display still changes
# (what the last row closed may still be leaving), up to a few times. Sets before to a digest of
# the screen taken after it: the press must change the screen from that.
steady_shot() {
    for _ in $(seq 4); do
        shot "$1"
        before=$(e2e_window_digest)
        [ "$before" = "$shot_digest" ] && return
        sleep 0.1
    done
}

# region_differs A B REGION: whether the region of two screenshots (their names) differs by more
# than the antialiasing a closing menu's shadow or a fading hover leaves behind (10 % of a channel).
# Two captures with the same digest are the same pixels: nothing to compare.
region_differs() {
    [ "${digest_of[$1]:-a}" = "${digest_of[$2]:-b}" ] && return 1
    local differing; differing=$(compare_region "$@")
    [ "${differing%% *}" != 0 ]
}

# compare_region A B REGION: how many pixels of the region differ by more than the allowance,
# and the box round them within the region: "N WxH+X+Y".
compare_region() {
    local crop=()
    if [ "$3" != "screen" ]; then
        local x y w h; read -r x y w h <<< "${box[$3]}"
        crop=("$(content_x "$x")" "$(content_y "$y")" "$w" "$h")
    fi
    "$screen_tool" differs "$raw/$1.capture" "$raw/$2.capture" 10 "${crop[@]}"
}

# where_differs A B REGION: the box, within the region, round every pixel that differs by more
# than the allowance, "WxH+X+Y", for the message of a row that failed.
where_differs() { local differing; differing=$(compare_region "$@"); echo "${differing#* }"; }

# near_colour '#RRGGBB' RRGGBB: whether the two colours differ by at most 10 % in every channel.
near_colour() {
    [ -n "$1" ] || return 1
    local a=${1#\#} i
    for i in 0 2 4; do
        local d=$(( 16#${a:$i:2} - 16#${2:$i:2} ))
        [ "${d#-}" -le 26 ] || return 1
    done
}

# box_colours TITLE CONTROL: the colours of the pixels of CONTROL's box, in the window so titled,
# one "#RRGGBB" a line.
box_colours() {
    other_window "$1" || return 1
    local x y w h; read -r x y w h <<< "${box[$2]}"
    [ "${w:-0}" -gt 0 ] && [ "${h:-0}" -gt 0 ] || return 1
    import -display "$display" -window root -crop "${w}x${h}+$(( OTHER_X + x ))+$(( OTHER_Y + y ))" -depth 8 txt:- \
        2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}'
}

# box_is_lit TITLE CONTROL [RRGGBB]: some pixel of CONTROL's box, in the window so titled, has a
# colour channel at 0x80 or more; with a colour, some pixel comes within 10 % a channel of it.
box_is_lit() {
    local colours; colours=$(box_colours "$1" "$2") || return 1
    if [ -z "${3:-}" ]; then
        grep -qi '#\([89A-F].....\|..[89A-F]...\|....[89A-F].\)' <<< "$colours"
        return
    fi
    local seen
    for seen in $(sort -u <<< "$colours"); do near_colour "$seen" "$3" && return 0; done
    return 1
}

# Where a walk's seconds go: each step of each row with the time it ended, in timing.log.
mark() { printf '%s\t%s\t%s\n' "$EPOCHREALTIME" "${name:-start}" "$1" >> "$out/timing.log"; }

status=0
row=0
printf 'control\tpress\texpect\tregion\tclose\tanswered\tclosed\n' > "$out/results.tsv"
while IFS=$'\t' read -r control how expect region close; do
    case "$control" in ''|'#'*) continue ;; esac
    row=$(( row + 1 ))
    name=$(printf '%02d-%s' "$row" "$control")
    if [[ "${how%%:*}" != key* ]] && [ -z "${box[$control]:-}" ]; then
        echo "$control: the test binary gave no place"; status=1; continue
    fi

    mark row
    hovering=no
    park; mark park
    steady_shot "$name-1-before"; mark shot-before
    unpressed=$before
    act "$how" "$control" || { echo "$control: no such press: $how"; status=1; continue; }
    unpressed=""
    mark "act ${how%%:*}"
    if [ "$expect" = changes ]; then e2e_wait_for_change "$before"; else sleep 0.8; fi
    mark "wait $expect"
    # Off the control, so that its hover look is not taken for an answer; a menu stays open.
    park; mark park
    shot "$name-2-after"; mark shot-after

    answered=no
    if region_differs "$name-1-before" "$name-2-after" "$region"; then
        [ "$expect" = changes ] && answered=yes
    else
        [ "$expect" = same ] && answered=yes
    fi
    # An answer may come late without being wrong (Play in the Perform tool counts a bar in
    # first, and a loaded machine may take seconds to paint): the region is looked at again for up
    # to ten seconds before it counts as unanswered. A press that must change nothing may leave a
    # menu closing or a hover fading a moment: the region is looked at again for up to five seconds
    # for it to come back as it was. Rows that answer at once cost nothing more.
    for attempt in $(seq 20); do
        [ "$answered" = no ] || break
        [ "$expect" = changes ] || [ "$attempt" -le 10 ] || break
        # A key into a popup menu on a loaded machine now and then shows no answer (the menu open,
        # no item lit, as after a lost first Escape): a person presses it again. Said, not
        # failed; a key that goes unanswered twice fails the row. Only a row that closes nothing
        # is pressed again: a key that edits the sketch (a paste) may just be slow, and a second
        # one would leave the row's undo a step short.
        if [ "$attempt" = 5 ] && [ "$expect" = changes ] && [ "${how%%:*}" = key ] && [ "$close" = none ]; then
            echo "$control: the $region answered only a second $how"
            act "$how" "$control"; mark "act again"
        fi
        sleep 0.5; park; shot "$name-2-after"
        if region_differs "$name-1-before" "$name-2-after" "$region"; then
            [ "$expect" = changes ] && answered=yes
        else
            [ "$expect" = same ] && answered=yes
        fi
        mark "late answer"
    done
    mark compare-after
    [ "$answered" = yes ] || {
        echo "$control: the $region did not answer the press as it should ($expect)"
        [ "$expect" = same ] && echo "  (it differs in $(where_differs "$name-1-before" "$name-2-after" "$region") of the region)"
        status=1
    }

    closed=n/a
    kept=no
    [[ "+$close+" == *+kept+* ]] && kept=yes
    if [ "$close" != none ]; then
        IFS=+ read -r -a steps <<< "$close"
        last_step=$(( ${#steps[@]} - 1 ))
        for i in "${!steps[@]}"; do
            step=${steps[$i]}
            case "$step" in
                Escape) xdotool key Escape ;;
                again) act "$how" "$control" ;;
                # A click on the title bar: no window manager gives the window the keys back when
                # a dialog window of its own closes, so a person would click it.
                title) xdotool mousemove "$(content_x 400)" $(( Y + e2e_frame + e2e_title_bar / 2 )) click 1 ;;
                # The window may take a moment to show on a loaded machine: it is waited for.
                in:*) IFS=: read -r _ title spot <<< "$step"
                      act "in:$title:click" "$spot" || { echo "$control: no window titled $title showed"; status=1; } ;;
                # A name typed into the "file:" box of the dialog window so titled, and Return; a
                # file the press must have written, under the run's home folder.
                name:*) IFS=: read -r _ title text <<< "$step"
                        text=${text//@fixtures/$here/../fixtures}
                        text=${text//@out/$out}
                        dialog=$(xdotool search --onlyvisible --name "^$title\$" | tail -1)
                        eval "$(xdotool getwindowgeometry --shell --prefix DIALOG_ "$dialog")"
                        # A chooser of another mode lays out its box elsewhere: the test binary names
                        # such a box after the chooser's title.
                        name_box="chooser_name_${title// /_}"
                        [ -n "${box[$name_box]:-}" ] || name_box=chooser_name
                        read -r x y w h <<< "${box[$name_box]}"
                        xdotool mousemove $(( DIALOG_X + x + w / 2 )) $(( DIALOG_Y + y + h / 2 )) click 1 \
                            type --delay 20 "$text"
                        xdotool key Return ;;
                # The window so titled as high as CONTROL's box (within 2 px), waited for up to
                # five seconds; a window of the app's own follows its content's height.
                height:*) IFS=: read -r _ title spot <<< "$step"
                          read -r _ _ _ want <<< "${box[$spot]}"
                          for attempt in $(seq 25); do
                              other_window "$title" && [ "$OTHER_HEIGHT" -ge $(( want - 2 )) ] \
                                  && [ "$OTHER_HEIGHT" -le $(( want + 2 )) ] && break
                              [ "$attempt" = 25 ] && { echo "$control: the window $title is ${OTHER_HEIGHT:-not} high, not $want"; status=1; }
                              sleep 0.2
                          done ;;
                # The window so titled made BY pixels taller (smaller when negative), as a hand
                # drags its lower border; no window manager here has a border to drag.
                resize:*) IFS=: read -r _ title by <<< "$step"
                          other_window "$title" && xdotool windowsize "$other" "$OTHER_WIDTH" $(( OTHER_HEIGHT + by )) ;;
                file:*) [ -f "$home/${step#file:}" ] || { echo "$control: wrote no ${step#file:}"; status=1; } ;;
                # A cue played to its end: the singer plays it from its next cycle on.
                cued:*) echo "$out/${step#cued:}" >"$jack_control/play"
                        sleep "$(soxi -D "$out/${step#cued:}")"; sleep 0.25 ;;
                # An XML file the press wrote under the run's home holds the values (xml_holds.py),
                # waited for as a file written a moment late.
                xml:*) IFS=: read -r _ path checks <<< "$step"
                       for attempt in $(seq 10); do
                           "$here/xml_holds.py" "$home/$path" "$checks" >"$out/xml-check.txt" 2>&1 && break
                           [ "$attempt" = 10 ] && { echo "$control: $(cat "$out/xml-check.txt")"; status=1; }
                           sleep 0.5
                       done ;;
                # Until the window stops changing (a notice fading out), up to about fifteen seconds.
                still) for _ in $(seq 40); do
                           still=$(e2e_window_digest); sleep 0.3; [ "$still" = "$(e2e_window_digest)" ] && break
                       done ;;
                # The region must look as in the first screenshot with the pointer left where it
                # is: a window closed by a key leaves the screen without waiting for the pointer to
                # move. A busy machine may take a few seconds to get there; without a move it never
                # does.
                unmoved:*) for attempt in $(seq 10); do
                               shot "$name-2-unmoved"
                               region_differs "$name-1-before" "$name-2-unmoved" "${step#unmoved:}" \
                                   || break
                               [ "$attempt" = 10 ] && { echo "$control: the ${step#unmoved:} kept what closed until the pointer moved"; status=1; }
                               # A dialog window mapped late on a loaded machine may miss the first
                               # Escape (nothing here hands it the keys before it shows): a person
                               # presses it again. Said, not failed.
                               if [ "$attempt" = 5 ] && [[ "+$close+" == *+Escape+* ]]; then
                                   echo "$control: what the press opened closed only after a second Escape"
                                   xdotool key Escape
                               fi
                               sleep 0.5
                           done ;;
                # The region must differ from the first screenshot by now (what was loaded shows).
                differs) park; shot "$name-2-shown"
                         region_differs "$name-1-before" "$name-2-shown" "$region" \
                             || { echo "$control: the $region showed nothing of it"; status=1; } ;;
                # How many windows so titled show, and their sizes: a window may come or go a
                # moment late on a loaded machine.
                windows:*) IFS=: read -r _ title count sizes <<< "$step"
                           shown=()
                           for _ in $(seq 20); do
                               mapfile -t shown < <(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null)
                               [ "${#shown[@]}" = "$count" ] && break
                               sleep 0.5
                           done
                           [ "${#shown[@]}" = "$count" ] \
                               || { echo "$control: ${#shown[@]} windows titled $title showed, not $count"; status=1; }
                           if [ -n "$sizes" ]; then
                               read -r wmin wmax hmin hmax <<< "$(tr 'x-' '  ' <<< "$sizes")"
                               for other in "${shown[@]}"; do
                                   eval "$(xdotool getwindowgeometry --shell --prefix OTHER_ "$other")"
                                   (( OTHER_WIDTH >= wmin && OTHER_WIDTH <= wmax && OTHER_HEIGHT >= hmin && OTHER_HEIGHT <= hmax )) \
                                       || { echo "$control: the window titled $title is ${OTHER_WIDTH}x$OTHER_HEIGHT, not within $sizes"; status=1; }
                               done
                           fi
                           shot "$name-2-windows" ;;
                aside:*) if other_window "${step#aside:}"; then
                             read -r display_width _ <<< "$(xdotool getdisplaygeometry)"
                             xdotool windowmove "$other" $(( display_width - OTHER_WIDTH )) "$OTHER_Y"
                         else
                             echo "$control: no window titled ${step#aside:} showed"; status=1
                         fi ;;
                # Nearly off the display's foot, as a hand drags a window out of the way of what
                # it covers (at 200 % the voice window covers the editor's close box).
                away:*) if other_window "${step#away:}"; then
                            read -r _ display_height <<< "$(xdotool getdisplaygeometry)"
                            xdotool windowmove "$other" "$OTHER_X" $(( display_height - 40 ))
                        else
                            echo "$control: no window titled ${step#away:} showed"; status=1
                        fi ;;
                kept) continue ;;
                key:*|keydown:*|keyup:*) act "$step" ;;
                # The colour of one pixel, waited for as a hand would look again: a loaded
                # machine may paint it a moment late.
                pixel:*) IFS=: read -r _ spot colour <<< "$step"
                         for attempt in $(seq 10); do
                             seen=$(e2e_pixel $(screen_point "$spot"))
                             near_colour "$seen" "$colour" && break
                             [ "$attempt" = 10 ] && { echo "$control: $spot shows ${seen:-nothing}, not #$colour"; status=1; }
                             sleep 0.5
                         done ;;
                # Something lit in a box of another window (a channel of some pixel at 0x80 or
                # more, where the unlit box is dark), waited for like a pixel.
                lit:*) IFS=: read -r _ title spot colour <<< "$step"
                       for attempt in $(seq 10); do
                           box_is_lit "$title" "$spot" "$colour" && break
                           [ "$attempt" = 10 ] && { echo "$control: nothing lit${colour:+ #$colour} in $spot of $title"; status=1; }
                           sleep 0.5
                       done ;;
                # What a box of the window reads, as a person reads it (text_reads.py), within
                # about fifteen seconds: a notice may come a moment late, and fades again.
                # Written readsin:TITLE:..., a box of the app's window so titled (the voice window's
                # readouts), in that window's own pixels.
                reads:*|readsin:*)
                         title=""
                         if [[ "$step" == readsin:* ]]; then
                             IFS=: read -r _ title spot pattern condition <<< "$step"
                         else
                             IFS=: read -r _ spot pattern condition <<< "$step"
                         fi
                         read -r x y w h <<< "${box[$spot]}"
                         for attempt in $(seq 15); do
                             if [ -n "$title" ]; then
                                 other_window "$title" || { echo "$control: no window titled $title showed"; status=1; break; }
                                 left=$(( OTHER_X + x )) top=$(( OTHER_Y + y ))
                             else
                                 left=$(content_x "$x") top=$(content_y "$y")
                             fi
                             import -display "$display" -window root \
                                 -crop "${w}x${h}+$left+$top" +repage "$out/$name-reads.png" 2>/dev/null
                             "$here/text_reads.py" "$out/$name-reads.png" "$pattern" "$condition" >"$out/$name-reads.txt" 2>&1 \
                                 && break
                             [ "$attempt" = 15 ] && { echo "$control: $spot does not read $pattern ($(cat "$out/$name-reads.txt"))"; status=1; }
                             sleep 0.5
                         done
                         cat "$out/$name-reads.txt" ;;
                # The singer's loop undone: the app no longer hears its own output.
                unlooped) echo off >"$jack_control/loop" ;;
                # Nothing lit in the box: what a lit box is told from.
                # With a colour, what showed in it must go: waited for, as a warning fades.
                dark:*) IFS=: read -r _ title spot colour <<< "$step"
                        if [ -z "$colour" ]; then
                            box_colours "$title" "$spot" >/dev/null && ! box_is_lit "$title" "$spot" \
                                || { echo "$control: $spot of $title is lit or missing"; status=1; }
                        else
                            for attempt in $(seq 10); do
                                box_colours "$title" "$spot" >/dev/null && ! box_is_lit "$title" "$spot" "$colour" && break
                                [ "$attempt" = 10 ] && { echo "$control: #$colour still shows in $spot of $title"; status=1; }
                                sleep 0.5
                            done
                        fi ;;
                menu:*) act "$step" "$control" ;;
                *@*) act "${step%@*}" "${step##*@}" ;;
                *) press "$step" ;;
            esac
            mark "close ${step%%:*}"
            # Each press has a moment to be answered before the next step; the last one's answer
            # is waited for below, by the region coming back, but for the click on the title bar,
            # whose answer (the keys back with the window) shows nowhere. A check presses nothing.
            case "$step" in file:*|cued:*|xml:*|reads:*|readsin:*|unlooped|still|differs|unmoved:*|pixel:*|lit:*|dark:*|windows:*|height:*) continue ;; esac
            [ "$i" = "$last_step" ] && [ "$step" != title ] || { sleep 0.8; mark "close sleep"; }
        done
    fi
    if [ "$close" != none ] && [ "$kept" = yes ]; then
        closed=kept
    elif [ "$close" != none ]; then
        # Leaving fullscreen gives the window back its place a moment later.
        for _ in $(seq 25); do
            find_window
            [ "$X $Y $WIDTH $HEIGHT" = "$home_geometry" ] && break
            sleep 0.2
        done
        mark geometry
        # The region as it was before the press, up to about five seconds after the last step.
        park; mark park
        for attempt in $(seq 10); do
            shot "$name-3-closed"; mark shot-closed
            closed=yes
            region_differs "$name-1-before" "$name-3-closed" "$region" && closed=no
            mark compare-closed
            [ "$closed" = yes ] && break
            # A popup menu on a loaded machine now and then keeps open through its first Escape
            # (the window has the keys, yet the menu stays): a person presses it again. Said, not
            # failed; a menu that keeps open through the second fails the row.
            if [ "$attempt" = 5 ] && [ "$close" = Escape ]; then
                echo "$control: the $region came back only after a second Escape"
                xdotool key Escape; mark "close Escape again"
            fi
            sleep 0.5
        done
        [ "$closed" = yes ] || {
            echo "$control: $close did not bring the $region back as it was (it differs in" \
                 "$(where_differs "$name-1-before" "$name-3-closed" "$region") of the region)"
            status=1
        }
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$control" "$how" "$expect" "$region" "$close" "$answered" "$closed" >> "$out/results.tsv"
    # The row's captures are no longer compared once their pictures are written.
    written
    rm -f "$raw"/*.capture
    digest_of=()
done < "$table"
rm -rf "$raw"

# The gallery: one row per control, its screenshots side by side.
{
    echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Window walk</title>'
    echo '<style>body{font-family:sans-serif;background:#222;color:#ddd}img{width:32%;margin:2px}'
    echo 'td,th{padding:2px 8px}.no{color:#f66}</style></head><body><h1>Window walk</h1><table>'
    sed -n 1p "$out/results.tsv" | sed 's/\t/<\/th><th>/g; s/^/<tr><th>/; s/$/<\/th><\/tr>/'
    tail -n +2 "$out/results.tsv" | sed 's/\t/<\/td><td>/g; s/^/<tr><td>/; s/$/<\/td><\/tr>/; s/<td>no</<td class="no">no</g'
    echo '</table>'
    for before in "$out"/*-1-before.png; do
        stem=$(basename "$before" -1-before.png)
        echo "<h2>$stem</h2><div>"
        for step in 1-before 2-singing 2-after 2-shown 3-closed; do
            [ -f "$out/$stem-$step.png" ] && echo "<img src=\"$stem-$step.png\" title=\"$step\">"
        done
        echo '</div>'
    done
    echo '</body></html>'
} > "$out/index.html"

if [ "$jack_mode" = yes ]; then
    # Quit while the voice is captured: the app must be gone within 3 s, with status 0.
    echo "$out/heard.wav" >"$jack_control/record"
    sleep 0.5
    echo stop >"$jack_control/stop"
    xdotool mousemove $(( X + WIDTH - 13 )) $(( Y + 13 )) click 1
    for _ in $(seq 30); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "the app did not quit within 3 s while capturing"; kill -9 "$app_pid"; status=1
    fi
    wait "$app_pid"; quit_status=$?
    [ "$quit_status" = 0 ] || { echo "the app quit with status $quit_status"; status=1; }
    if grep -qi "assert" "$home/app.log"; then echo "the app asserted:"; cat "$home/app.log"; status=1; fi
    kill "$singer_pid" "$jackd_pid" 2>/dev/null
    settings="$home/.config/Norvalento.settings"
else
    e2e_quit
fi
cp "$settings" "$out/Norvalento.settings"
# A table of Perform takes says what each take must look like instead of where its note lies; a
# table that printed an audio file, the range its notes must lie in.
if [ -f "$expected_printed" ]; then
    NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_EXPECTED_PRINTED="$expected_printed" \
        "$tests" --gtest_filter='WalkedControls.LeftPrintedNotesWithinTheirRange' || status=1
elif [ -f "$expected_takes" ]; then
    NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_EXPECTED_TAKES="$expected_takes" \
        "$tests" --gtest_filter='WalkedControls.LeftTheTakesTheWalkPerformed' || status=1
else
    [ -f "$expected_notes" ] && export NV_E2E_EXPECTED_NOTES="$expected_notes"
    NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='WalkedControls.LeftTheSketchWithTheWalksNotes' || status=1
fi
if [ -f "$expected_saved" ]; then
    e2e_saved_preferences "$out"
    NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_SAVED_PREFERENCES="$preferences" NV_E2E_EXPECTED_SAVED="$expected_saved" \
        "$tests" --gtest_filter='WalkedControls.LeftTheValuesTheWalkSet' || status=1
fi
if [ -f "$expected_routes" ]; then
    NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_EXPECTED_ROUTES="$expected_routes" \
        "$tests" --gtest_filter='WalkedControls.LeftTheRoutesTheWalkMade' || status=1
fi
cat "$out/results.tsv"
exit $status
