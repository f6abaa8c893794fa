#!/usr/bin/env bash
# The order check passes on a tree that keeps the order and names each fault
# of one that does not, by file and line.
set -u
here=$(dirname "$0")
check="$here/../../scripts/check_layers.py"
out=$(python3 "$check" "$here/bad"); rc=$?
[ "$rc" = 1 ] || { echo "expected exit 1, got $rc"; exit 1; }
expected=(
  "stray/: folder not in the module order (src/layers.txt)"
  "audio/gnwav.cpp:3: audio includes speech/speech.h of speech, which is not below it"
  "console/GnCrt.cpp:3: console includes the system header <sys/stat.h>; it belongs in platform"
  "console/GnCrt.cpp:4: console includes the backend header platform/headless/headless.h"
)
for e in "${expected[@]}"; do
  grep -qxF "$e" <<<"$out" || { echo "missing: $e"; echo "got:"; echo "$out"; exit 1; }
done
[ "$(wc -l <<<"$out")" = ${#expected[@]} ] || { echo "unexpected faults:"; echo "$out"; exit 1; }
