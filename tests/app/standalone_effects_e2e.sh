#!/usr/bin/env bash
# As a person would: the standalone app starts from a settings file whose sketch holds ZaMaximX2
# in the first effect slot and FixMidiGen as the MIDI generator; it brings both back, and quits
# through the window's close button. The state it saved on quit must hold both, their plug-in
# states byte for byte as they were. A screenshot of the window before quitting goes to the test
# output.
#
# Arguments: the app, the test binary (it writes the starting settings and reads the saved state
# back), the test output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

seed="$out/effects.seed.settings"
rm -f "$seed"
NV_E2E_SEED_SETTINGS="$seed" "$tests" --gtest_filter='StandaloneEffectsRun.WritesTheSettingsTheAppStartsFrom' >"$out/seed.log" 2>&1
[ -f "$seed" ] || { echo "the test binary wrote no starting settings"; cat "$out/seed.log"; exit 1; }

e2e_seed_home() {
    mkdir -p "$home/.config"
    cp "$seed" "$home/.config/Norvalento.settings"
}

e2e_start "$app"

# The effect and the generator come back asynchronously, each described by the scan child first
# (whose answer is cached), then made and installed: wait, up to thirty seconds, for both
# descriptions, then a moment for the instances.
for _ in $(seq 150); do
    [ "$(find "$home" -path '*plugin_cache/*.xml' 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.2
done
sleep 2
import -display "$display" -window root "$out/standalone-effects.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_SEED_SETTINGS="$seed" \
    "$tests" --gtest_filter='StandaloneEffectsRun.TheStateSavedOnQuitHoldsTheEffectAndTheGenerator'
