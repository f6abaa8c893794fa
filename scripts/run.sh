#!/usr/bin/env bash
# Sets up this machine, builds, makes the voice data and starts the grid tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/voice-data.sh
exec build/bin/tavrim18 "$@"
