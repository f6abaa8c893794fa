#!/usr/bin/env bash
# Installs what building and running need, on Debian, as root; with --tests
# also what the test suite needs, with --fuzz what the fuzz targets need.
#   scripts/setup.sh [--tests] [--fuzz]
# GARNEL_SEM_MBROLA=1 leaves the package sources as they are and skips the
# MBROLA voice: the plain Brazilian voice of espeak-ng is used then.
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

components_enabled() {
  grep -qs '^Components:.*contrib' /etc/apt/sources.list.d/debian.sources ||
    grep -qsE '^deb .*debian.* contrib' /etc/apt/sources.list
}

# Building and running.
PKGS=(build-essential cmake pkg-config git
      libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
      libespeak-ng-dev espeak-ng libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng
      libsoxr-dev libncurses-dev libbrlapi-dev xdg-utils xdg-user-dirs)
# The test suite: its libraries, a word list, an X server and its tools,
# the terminal and sound servers the tests start, and what builds the
# Debian package and the fresh Debian root it is installed into.
TEST_PKGS=(libgtest-dev libgmock-dev libbenchmark-dev wbrazilian python3 pulseaudio pulseaudio-utils
           xvfb xdotool x11-xkb-utils x11-apps libx11-dev tmux brltty debhelper debootstrap)
# The fuzz targets: clang and its libFuzzer and sanitizer run-times.
FUZZ_PKGS=(clang libclang-rt-14-dev)
OPTIONAL=(mbrola mbrola-br1)

for a in "$@"; do
  case $a in
    --tests) PKGS+=("${TEST_PKGS[@]}") ;;
    --fuzz) PKGS+=("${FUZZ_PKGS[@]}") ;;
  esac
done
[ "${GARNEL_SEM_MBROLA:-}" = 1 ] && OPTIONAL=()

missing() {
  local p out=()
  for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || out+=("$p"); done
  echo "${out[@]:-}"
}

m=$(missing "${PKGS[@]}" "${OPTIONAL[@]}")
if [ -n "$m" ]; then
  need_root
  if [ ${#OPTIONAL[@]} -gt 0 ] && [ -n "$(missing "${OPTIONAL[@]}")" ] && ! components_enabled; then
    echo "setup: para a voz MBROLA br1, os componentes contrib e non-free serão acrescentados às fontes de pacotes do Debian (GARNEL_SEM_MBROLA=1 evita isso e usa a voz comum)."
    enable_components
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -q || true
  m=$(missing "${PKGS[@]}")
  [ -z "$m" ] || apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $m
  # The MBROLA voice is optional: without it the plain Brazilian voice is used.
  m=$(missing "${OPTIONAL[@]}")
  [ -z "$m" ] || apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $m || echo "setup: mbrola indisponível; usando a voz comum" >&2
fi
