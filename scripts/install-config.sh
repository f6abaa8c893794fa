#!/usr/bin/env bash
# Installs the default GARNEL.INI into the system directory
# ($XDG_CONFIG_HOME/garnel/, default ~/.config/garnel/) when none is there,
# with its c:\kelbor\ paths pointing at the data root.
#   scripts/install-config.sh [DATA_ROOT]
# DATA_ROOT: the argument, else $GARNEL_DATA_ROOT, else the build's
# build/share/garnel.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
root="${1:-${GARNEL_DATA_ROOT:-$repo/build/share/garnel}}"
case "$root" in /*) ;; *) root="$(pwd)/$root" ;; esac
root="${root%/}"
dir="${XDG_CONFIG_HOME:-$HOME/.config}/garnel"
target="$dir/GARNEL.INI"
if [ -e "$target" ]; then
  echo "install-config: $target já existe; nada foi mudado."
  exit 0
fi
mkdir -p "$dir"
tmp="$(mktemp "$dir/.GARNEL.INI.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
# On each setting line: c:\kelbor (any case) becomes the data root, and
# the backslashes after it become slashes. Comments stay as written.
GN_ROOT="$root" awk '
  BEGIN { root = ENVIRON["GN_ROOT"] }
  /^[ \t]*;/ { print; next }
  {
    i = index(tolower($0), "c:\\kelbor")
    if (i > 0) {
      rest = substr($0, i + 9)
      gsub(/\\/, "/", rest)
      $0 = substr($0, 1, i - 1) root rest
    }
    print
  }' "$repo/data/GARNEL.INI" > "$tmp"
mv "$tmp" "$target"
trap - EXIT
echo "install-config: $target criado (dados em $root)."
