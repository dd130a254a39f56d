#!/usr/bin/env bash
# Installs dependencies, builds the standalone app and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh Norvalento_Standalone

build_dir="${NV_BUILD_DIR:-build}"
exec "$build_dir/Norvalento_artefacts/Release/Standalone/Norvalento" "$@"
