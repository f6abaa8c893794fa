#!/usr/bin/env bash
# Makes the voice data into the build's data root (quick when up to date)
# and installs the default configuration when the user has none.
set -euo pipefail
cd "$(dirname "$0")/.."
build/bin/garnel voice-build
bash scripts/install-config.sh
