#!/usr/bin/env bash
# Installs what the build, the voice data and the tests need, on Debian, as root.
set -euo pipefail

need_root() { [ "$(id -u)" = 0 ] || { echo "setup: rode como root (apt-get)" >&2; exit 1; }; }

# MBROLA and its Brazilian voice live in contrib and non-free: add those
# components to the machine's own Debian entries, whatever mirror they name.
enable_components() {
  local f
  for f in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$f" ] || continue
    if grep -q '^Components:' "$f" && ! grep -q '^Components:.*contrib' "$f"; then
      sed -i -E 's/^Components:[[:space:]]*main[[:space:]]*$/Components: main contrib non-free non-free-firmware/' "$f"
    fi
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -i -E '/^deb .*debian/ { / contrib/! s/ main( |$)/ main contrib non-free\1/ }' /etc/apt/sources.list
  fi
}

PKGS=(build-essential cmake pkg-config git
      libgtest-dev libgmock-dev libbenchmark-dev
      libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
      libespeak-ng-dev espeak-ng libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng
      libsoxr-dev libncurses-dev tmux sox wbrazilian python3
      xvfb xdotool x11-xkb-utils x11-apps libx11-dev xdg-utils)
OPTIONAL=(mbrola mbrola-br1)

missing() {
  local p out=()
  for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || out+=("$p"); done
  echo "${out[@]:-}"
}

m=$(missing "${PKGS[@]}" "${OPTIONAL[@]}")
if [ -n "$m" ]; then
  need_root
  enable_components
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q || true
  m=$(missing "${PKGS[@]}")
  [ -z "$m" ] || apt-get install -y -q --no-install-recommends $m
  # The MBROLA voice is optional: without it the plain Brazilian voice is used.
  m=$(missing "${OPTIONAL[@]}")
  [ -z "$m" ] || apt-get install -y -q --no-install-recommends $m || echo "setup: mbrola indisponível; usando a voz comum" >&2
fi
