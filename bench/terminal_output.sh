#!/usr/bin/env bash
# Bytes the grid tool sends to a terminal: the first picture, then one key
# at a time (only what changed is sent), under a private tmux server.
#   bench/terminal_output.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tavrim="$build/bin/tavrim18"
[ -x "$tavrim" ] || { echo "sem $tavrim: compile antes" >&2; exit 1; }
dir=$(mktemp -d)
sock="$dir/tmux.sock"
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir -p "$dir/cfg"
out="$dir/bytes"
: > "$out"
t() { tmux -S "$sock" -f /dev/null "$@"; }
# The pane starts a shell that waits for the capture before the program runs.
t new-session -d -s b -x 100 -y 30 "read go; env -u DISPLAY XDG_CONFIG_HOME=$dir/cfg SDL_AUDIODRIVER=alsa AUDIODEV=null TERM=xterm-256color $tavrim --trace $dir/trace; sleep 60"
t pipe-pane -t b -o "cat >> $out"
t send-keys -t b Enter
said() { for _ in $(seq 100); do grep -q "say \"$1\"" "$dir/trace" 2>/dev/null && return; sleep 0.05; done; }
size() { stat -c %s "$out"; }
step() {  # name, keys..., then what is said after them
  local name=$1 want=$2 before
  shift 2
  before=$(size)
  t send-keys -t b "$@"
  [ -n "$want" ] && said "$want"
  sleep 0.3
  printf '%-28s %6d bytes\n' "$name" $(($(size) - before))
}
said "Tavrim 18"
sleep 0.3
printf '%-28s %6d bytes\n' "first picture" "$(size)"
step "Right (nothing drawn)" "" Right
step "Enter (the prompt)" "Novo valor inteiro" Enter
step "one character typed" "" 4
step "Enter (the value taken)" "Ok" Enter
step "F5 (the listing)" "Pronto" F5
step "Enter (screen cleared)" "" Enter
