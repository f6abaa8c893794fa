#!/usr/bin/env bash
# Configuring stops, naming the folder, when a folder of tests/ holds tests
# that nothing runs; a tree where every folder has its line configures.
#   test_folders_test.sh SOURCE_DIR
set -u
src=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/p/tests/good" "$dir/p/tests/scripted" "$dir/p/tests/support"
cat >"$dir/p/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(folders NONE)
include($src/cmake/modules.cmake)
add_subdirectory(tests)
CMAKE
touch "$dir/p/tests/good/one_test.cpp" "$dir/p/tests/support/helper.cpp" "$dir/p/tests/scripted/run_test.sh"
good='gn_test(good)
add_test(NAME scripted COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripted/run_test.sh)
gn_check_test_folders()'
# gn_test's own target needs a compiler; only the check is under test here.
configure() {
  printf 'function(gn_test name)\n  set_property(GLOBAL APPEND PROPERTY GN_TEST_FOLDERS ${name})\nendfunction()\n%s\n' \
    "$1" >"$dir/p/tests/CMakeLists.txt"
  rm -rf "$dir/b"
  cmake -S "$dir/p" -B "$dir/b" 2>&1
}
out=$(configure "$good") || { echo "a tree with every line failed to configure:"; echo "$out"; exit 1; }

mkdir -p "$dir/p/tests/forgotten"
touch "$dir/p/tests/forgotten/lost_test.cpp"
if out=$(configure "$good"); then echo "a folder without its gn_test line configured"; exit 1; fi
grep -q 'tests/forgotten/ holds tests' <<<"$out" || { echo "the failure does not name the folder:"; echo "$out"; exit 1; }
rm -r "$dir/p/tests/forgotten"

if out=$(configure "gn_test(good)
gn_check_test_folders()"); then
  echo "a test script no add_test runs configured"; exit 1
fi
grep -q 'tests/scripted/ holds the test scripted/run_test.sh' <<<"$out" ||
  { echo "the failure does not name the script:"; echo "$out"; exit 1; }
