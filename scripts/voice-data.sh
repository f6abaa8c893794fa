#!/usr/bin/env bash
# Makes the voice data into the build's data root (quick when up to date)
# and installs the default configuration when the user has none.
set -euo pipefail
cd "$(dirname "$0")/.."
if build/bin/garnel 2>&1 | grep -q 'voice-build'; then
  build/bin/garnel voice-build
fi
if [ -x scripts/install-config.sh ] || [ -f scripts/install-config.sh ]; then
  bash scripts/install-config.sh
fi
