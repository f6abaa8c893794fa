#!/usr/bin/env bash
# The whole suite built under the address and undefined-behaviour sanitizers
# into build-sanitize/, run with every process (the programs the tests start
# included) writing its reports into one folder; any report fails the run.
#   scripts/sanitize.sh [CTEST ARGUMENTS...]
# Run by scripts/test.sh when GARNEL_SANITIZE=1. GARNEL_MONKEY_KEYS sets the
# length of the random-key session (tests/grid/random_keys_test.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
jobs=${GARNEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
reports=$(mktemp -d)
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
# intercept_strstr=0: libspeechd parses a long voice list with strstr, which
# the checked wrapper makes too slow for the tests' 10-second answer.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:intercept_strstr=0:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$repo/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
# The voice data is the same as the plain build's: it is shared with build/
# (made there when missing), and the paths the tests see stay as long.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGARNEL_WERROR=ON -DGARNEL_SANITIZE=ON \
  -DGARNEL_DATA_ROOT="$repo/build/share/garnel" >/dev/null
cmake --build build-sanitize -j "$jobs"
# What points at the build's own data (the README's configuration) finds it too.
[ -e build-sanitize/share ] || ln -s ../build/share build-sanitize/share
status=0
(cd build-sanitize && ctest --output-on-failure --timeout 1800 -j "$jobs" "$@") || status=$?
if compgen -G "$reports/*" >/dev/null; then
  echo "sanitize: relatórios dos sanitizadores:" >&2
  for f in "$reports"/*; do
    echo "== $f" >&2
    cat "$f" >&2
  done
  status=1
else
  echo "sanitize: nenhum relatório dos sanitizadores"
fi
rm -rf "$reports"
exit "$status"
