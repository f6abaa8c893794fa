#!/usr/bin/env bash
# Installs the default GARNEL.INI into the system directory
# ($XDG_CONFIG_HOME/garnel/, default ~/.config/garnel/) when none is there.
# It is copied as it is: its c:\kelbor\ paths stand for the data root of
# whichever program reads it (share/garnel beside the program's bin/), so
# the file names no folder of this build and serves an installed copy too.
#   scripts/install-config.sh
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
dir="${XDG_CONFIG_HOME:-$HOME/.config}/garnel"
target="$dir/GARNEL.INI"
if [ -e "$target" ]; then
  echo "install-config: $target já existe; nada foi mudado."
  exit 0
fi
mkdir -p "$dir"
tmp="$(mktemp "$dir/.GARNEL.INI.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
cp "$repo/data/GARNEL.INI" "$tmp"
mv "$tmp" "$target"
trap - EXIT
echo "install-config: $target criado."
