#!/usr/bin/env bash
# The text check passes on src/ and names each escaped letter of a fixture,
# by file and line, leaving bytes that are no letters alone.
set -u
here=$(dirname "$0")
check="$here/../../scripts/check_text.py"
out=$(python3 "$check" "$here/text"); rc=$?
[ "$rc" = 1 ] || { echo "expected exit 1, got $rc"; exit 1; }
expected=(
  'escaped.cpp:3: \xe7\xe3 is the letter(s) çã: write them as they read'
  'escaped.cpp:4: \xc3\xa7\xc3\xa3 is the letter(s) çã: write them as they read'
  'escaped.cpp:5: \u00e3 is the letter(s) ã: write them as they read'
  'escaped.cpp:6: \xba is the letter(s) º: write them as they read'
)
for e in "${expected[@]}"; do
  grep -qxF "$e" <<<"$out" || { echo "missing: $e"; echo "got:"; echo "$out"; exit 1; }
done
[ "$(wc -l <<<"$out")" = ${#expected[@]} ] || { echo "unexpected faults:"; echo "$out"; exit 1; }
