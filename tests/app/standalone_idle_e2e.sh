#!/usr/bin/env bash
# The idle window's paint count: the standalone app on the 2,000-note sketch with nothing moving,
# mixer closed and open, must paint no region of its window; bench/idle_cost.sh with short
# stretches and --check. Its CPU figure is printed, not judged.
#
# Arguments: the app, the test binary, the test output folder.
exec "$(dirname "$0")/../../bench/idle_cost.sh" "$1" "$2" 6 "$3" --check
