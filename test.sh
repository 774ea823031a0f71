#!/bin/sh
# Installs what is missing, builds everything and runs every test; then builds again
# with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize, runs
# every test there once more, and runs the fuzz targets for a bounded number of inputs.
set -e
cd "$(dirname "$0")"
top=$(pwd)
jobs=$(nproc)
scripts/install-deps.sh sanitize
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSTEPPER_SANITIZE=ON -DSTEPPER_FUZZ=ON

# The suites mostly wait for modules on pseudo-terminals: the first build's run goes on
# while the compiler builds the second, and its verdict is awaited before anything else.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd build && ctest --output-on-failure -j "$jobs") >"$log" 2>&1 &
suite=$!
cmake --build build-sanitize -j "$jobs"
status=0
wait "$suite" || status=$?
cat "$log"
[ "$status" -eq 0 ] || exit "$status"

# Any finding fails the run. Full stacks let the suppressions in scripts/lsan.supp
# (Qt's own leaks) match; nothing of ours is suppressed.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
(cd build-sanitize && ctest --output-on-failure -j "$jobs")
# The fuzzers run millions of inputs: the fast unwinder keeps them quick.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" scripts/fuzz.sh build-sanitize
