#!/usr/bin/env bash
# Times the voice-data builder on a given number of processors (default 2):
# once from an empty data root, once more with nothing changed.
#   bench/voicebuild_time.sh [BUILD_DIR] [CPUS]
set -euo pipefail
build=${1:-build}
cpus=${2:-2}
garnel="$build/bin/garnel"
[ -x "$garnel" ] || { echo "sem $garnel: compile antes" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
list=$(seq -s, 0 $((cpus - 1)))
run() {
  local start end
  start=$(date +%s.%N)
  taskset -c "$list" "$garnel" voice-build --out "$out" --jobs "$cpus" --quiet >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
echo "primeira vez, pasta vazia, $cpus processadores: $(run) s"
echo "segunda vez, nada mudou:                     $(run) s"
