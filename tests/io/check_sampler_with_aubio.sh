#!/usr/bin/env bash
# The sampler heard by third-party tools from Debian:
#  - its offline render of notes 57, 69 and 81 from a 440 Hz file must be a 48 kHz stereo WAV to
#    soxi, and aubiopitch's median pitch over the middle of each note must lie within 5 cents of
#    its reading of sines at 220, 440 and 880 Hz;
#  - for vowels spoken by espeak-ng at several pitches, the root note the sampler detects must lie
#    within one semitone of aubiopitch's median note.
#
# Usage: check_sampler_with_aubio.sh TEST_BINARY FOLDER
set -uo pipefail

binary="$1"
folder="$2"

rm -rf "$folder"
mkdir -p "$folder"

# Short, steady vowels: spoken on one pitch (a prosody range of 0), from just after the onset for
# 0.18 s, so the sampler's one analysis window and aubiopitch's frames hear the same sound.
for vowel in "a:35" "o:45" "e:65" "u:85"; do
    text="${vowel%%:*}${vowel%%:*}${vowel%%:*}"
    pitch="${vowel##*:}"
    spoken="$folder/spoken_${text}.wav"
    espeak-ng -m -p "$pitch" -s 80 -w "$spoken" "<speak><prosody range=\"0\">$text</prosody></speak>" &&
        sox "$spoken" "$folder/vowel_${text}_${pitch}.wav" silence 1 0.02 2% trim 0.03 0.18 ||
        { echo "FAIL: espeak-ng or sox"; exit 1; }
done

if ! NV_SAMPLER_FILES="$folder" "$binary" --gtest_filter='SamplerRenderFiles.*' >/dev/null; then
    echo "FAIL: the tests that write the files failed"
    exit 1
fi

# The median of aubiopitch's nonzero notes between two times (seconds).
median_note() {
    aubiopitch -i "$1" -u midi 2>/dev/null |
        awk -v from="$2" -v to="$3" '$1 >= from && $1 < to && $2 > 0 { print $2 }' |
        sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "none"; else print v[int((NR + 1) / 2)] }'
}

failed=0
render="$folder/sampler_notes.wav"

if [ "$(soxi -r "$render" 2>&1)" != "48000" ] || [ "$(soxi -c "$render" 2>&1)" != "2" ]; then
    echo "FAIL: soxi does not read $render as 48 kHz stereo"
    failed=1
fi

# aubiopitch reads a pure tone a few cents off (220 Hz as 57.18); each note is held against
# aubiopitch's reading of a sine at the note's exact frequency, made by sox.
for i in 0 1 2; do
    want=$((57 + 12 * i))
    hz=$((220 << i))
    sox -n -r 48000 "$folder/reference_$hz.wav" synth 0.5 sine "$hz" || { echo "FAIL: sox"; exit 1; }
    reference=$(median_note "$folder/reference_$hz.wav" 0.1 0.4)
    got=$(median_note "$render" "$(echo "$i * 0.5 + 0.1" | bc)" "$(echo "$i * 0.5 + 0.45" | bc)")
    if [ "$got" = "none" ] || ! awk -v g="$got" -v w="$reference" 'BEGIN { d = (g - w) * 100; exit !(d <= 5 && d >= -5) }'; then
        echo "FAIL: note $want measured as $got, a $hz Hz sine as $reference"
        failed=1
    else
        echo "ok: note $want measured as $got, a $hz Hz sine as $reference"
    fi
done

while read -r name root; do
    [ -n "$name" ] || continue
    heard=$(median_note "$folder/$name" 0 100)
    if [ "$heard" = "none" ] || ! awk -v h="$heard" -v r="$root" 'BEGIN { d = r - int(h + 0.5); exit !(d <= 1 && d >= -1) }'; then
        echo "FAIL: $name: root $root, aubiopitch's median note $heard"
        failed=1
    else
        echo "ok: $name: root $root, aubiopitch's median note $heard"
    fi
done <"$folder/roots.txt"

[ "$(grep -c . "$folder/roots.txt")" -eq 4 ] || { echo "FAIL: roots.txt does not list the four vowels"; failed=1; }
exit "$failed"
