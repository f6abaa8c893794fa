#!/usr/bin/env bash
# A text written with _cp compiles to code page 1252, and one holding a
# character the code page lacks stops the build, naming why.
#   cp1252_literal_build.sh COMPILER SRC_DIR
set -u
cxx=$1 src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
compile() {
  printf '#include "platform/cp1252.h"\n%s\n' "$1" >"$dir/t.cpp"
  "$cxx" -std=c++20 -fsyntax-only -I "$src" "$dir/t.cpp" 2>&1
}
out=$(compile 'static_assert("ação €"_cp[1] == char(0xE7) && U'"'"'ã'"'"'_cp == char(0xE3));') ||
  { echo "a text of the code page did not compile:"; echo "$out"; exit 1; }
for bad in '"ĉ"' '"a→b"' '"\xC3"' "U'ĉ'"; do
  if out=$(compile "const auto x = $bad""_cp;"); then
    echo "$bad""_cp compiled"; exit 1
  fi
  grep -qE 'CharacterOutsideCodePage1252|TextIsNotUtf8' <<<"$out" ||
    { echo "$bad""_cp failed without naming why:"; echo "$out"; exit 1; }
done
