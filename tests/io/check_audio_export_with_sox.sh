#!/usr/bin/env bash
# Reads rendered audio files with third-party tools from Debian: soxi must report the rate, bit
# depth, channel count and length the render was asked for, and flac -t must find every FLAC
# file intact.
#
# Usage: check_audio_export_with_sox.sh TEST_BINARY FOLDER
set -uo pipefail

binary="$1"
folder="$2"

rm -rf "$folder"
mkdir -p "$folder"

if ! NV_AUDIO_EXPORT_SAMPLES="$folder" "$binary" --gtest_filter='AudioExportSampleFiles.*' >/dev/null; then
    echo "FAIL: the test that writes the files failed"
    exit 1
fi

passed=0
failed=0

while read -r name rate bits channels frames; do
    [ -n "$name" ] || continue
    file="$folder/$name"
    problems=""

    got_rate=$(soxi -r "$file" 2>&1) || problems+=" soxi cannot read it ($got_rate);"
    got_bits=$(soxi -b "$file" 2>&1)
    got_channels=$(soxi -c "$file" 2>&1)
    got_frames=$(soxi -s "$file" 2>&1)

    [ "$got_rate" = "$rate" ] || problems+=" rate $got_rate, wanted $rate;"
    [ "$got_bits" = "$bits" ] || problems+=" depth $got_bits, wanted $bits;"
    [ "$got_channels" = "$channels" ] || problems+=" channels $got_channels, wanted $channels;"
    [ "$got_frames" = "$frames" ] || problems+=" length $got_frames, wanted $frames;"

    case "$name" in
        *.flac)
            if ! flac_output=$(flac -t -s "$file" 2>&1); then
                problems+=" flac -t: $flac_output;"
            fi
            ;;
    esac

    if [ -z "$problems" ]; then
        echo "ok   $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name:$problems"
        failed=$((failed + 1))
    fi
done < "$folder/expected.txt"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
