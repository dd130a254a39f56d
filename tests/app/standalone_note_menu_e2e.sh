#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: draw one note with the Pencil,
# right-click it, take a screenshot of the open note menu and pick its first item, "Delete 1 note";
# quit. The state the app saved must hold no note.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Besides the settings of standalone_e2e_lib.sh, in roll pixels:
#   NV_E2E_NOTE="x,y"        where the note is drawn and right-clicked (default 400,150)
#   NV_E2E_MENU_ITEM="dx,dy" the first menu item, from the right-click (default 40,12)
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_start "$1"
e2e_answer_output_mode_question "$out"
IFS=, read -r nx ny <<< "${NV_E2E_NOTE:-400,150}"
IFS=, read -r mdx mdy <<< "${NV_E2E_MENU_ITEM:-40,12}"

e2e_choose_pencil "$nx" "$ny"
e2e_click "$nx" "$ny"

# The menu opens when the right button is released over the note; it is seen by the first item's
# pixel changing, however long a busy machine takes to show it.
item_x=$(to_screen_x $(( nx + 4 + mdx ))) item_y=$(to_screen_y $(( ny + mdy )))
under_menu=$(e2e_pixel "$item_x" "$item_y")
xdotool mousemove "$(to_screen_x $(( nx + 4 )))" "$(to_screen_y "$ny")" click 3
shown=""
for _ in $(seq 100); do
    [ "$(e2e_pixel "$item_x" "$item_y")" != "$under_menu" ] && { shown=1; break; }
    sleep 0.1
done
[ -n "$shown" ] || { echo "the note menu did not open"; kill -9 "$app_pid"; exit 1; }
sleep 0.3
import -display "$display" -window root "$out/standalone-note-menu.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

# The item is clicked again, as a person would, while the menu still shows after five seconds.
xdotool mousemove "$item_x" "$item_y"
sleep 0.3
for _ in 1 2; do
    xdotool click 1
    closed=""
    for _ in $(seq 50); do
        [ "$(e2e_pixel "$item_x" "$item_y")" = "$under_menu" ] && { closed=1; break; }
        sleep 0.1
    done
    [ -n "$closed" ] && break
done
sleep 0.3
import -display "$display" -window root "$out/standalone-note-menu-after.png" 2>/dev/null || true
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneSavedNoteMenu.HoldsNoNote'
