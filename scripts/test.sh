#!/usr/bin/env bash
# Sets up this machine, builds, makes the voice data and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/voice-data.sh
jobs=$(nproc 2>/dev/null || echo 2)
cd build
ctest --output-on-failure --timeout 900 -j "$jobs"
