#!/usr/bin/env bash
# A key read through the settings table compiles only when the table has it
# with that lookup; otherwise the build stops, naming why.
#   settings_key_build.sh COMPILER SRC_DIR
set -u
cxx=$1 src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
compile() {
  printf '#include "platform/settings.h"\n%s\n' "$1" >"$dir/t.cpp"
  "$cxx" -std=c++20 -fsyntax-only -I "$src" "$dir/t.cpp" 2>&1
}
out=$(compile 'constexpr platform::PlainKey k{"VIDEO", "FONTE"}; static_assert(k.row->length == 79);') ||
  { echo "a key of the table did not compile:"; echo "$out"; exit 1; }
check() {  # code, the reason the failure must name
  if out=$(compile "$1"); then echo "compiled: $1"; exit 1; fi
  grep -q "$2" <<<"$out" || { echo "$1 failed without naming $2:"; echo "$out"; exit 1; }
}
check 'constexpr platform::PlainKey k{"VIDEO", "NAOHA"};' KeyNotInTheSettingsTable
check 'constexpr platform::PlainKey k{"TRADUTOR", "VELOCIDADE"};' KeyReadWithAnotherLookup
check 'constexpr platform::ExpandedKey k{"VIDEO", "FONTE"};' KeyReadWithAnotherLookup
