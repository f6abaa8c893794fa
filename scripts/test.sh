#!/usr/bin/env bash
# Sets up this machine, builds, makes the voice data and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
bash scripts/build.sh
bash scripts/voice-data.sh
jobs=$(nproc 2>/dev/null || echo 2)
# The user's own GARNEL.INI must not change what the tests see.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
cd build
ctest --output-on-failure --timeout 900 -j "$jobs"
