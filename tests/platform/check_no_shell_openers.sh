#!/usr/bin/env bash
# Fails when a source file calls one of the framework's ways of opening a page, a document or a
# folder: on Linux they all hand their argument to /bin/sh -c, where text from outside could run
# as a command. Web pages and folders open through platform/DesktopLauncher instead.
#
# Usage: check_no_shell_openers.sh SOURCE_FOLDER
set -uo pipefail

folder="$1"

if [ ! -d "$folder" ]; then
    echo "FAIL: no folder $folder"
    exit 1
fi

pattern='\b(launchInDefaultBrowser|startAsProcess|revealToUser)\b|\bopenDocument[[:space:]]*\('

if grep -rnE --include='*.cpp' --include='*.h' --include='*.mm' "$pattern" "$folder"; then
    echo "FAIL: the calls above reach a shell; use DesktopLauncher"
    exit 1
fi

echo "ok: no shell openers under $folder"
