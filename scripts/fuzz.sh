#!/bin/sh
# Runs each fuzz target for a bounded number of inputs, starting from the seeds in the
# repository. Usage: scripts/fuzz.sh BUILD_DIR  (a build configured with clang and
# -DSTEPPER_FUZZ=ON -DSTEPPER_SANITIZE=ON). FUZZ_RUNS scales the number of inputs.
set -e
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/fuzz.sh BUILD_DIR}
runs=${FUZZ_RUNS:-500000}
cmake --build "$build" -j "$(nproc)" --target fuzz_reply_decoder fuzz_module_description fuzz_pages

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/reply" "$work/description" "$work/pages"
# New inputs go to the scratch corpus (the first folder); the seed folders stay as they
# are. An input that fails is kept in the build folder, named after the target.
"$build/bin/fuzz_reply_decoder" -runs=$((runs * 5)) -max_len=32 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz_reply_decoder-" "$work/reply" fuzz/seeds/reply
# Qt 5's JSON parser loses a few bytes on an object with a repeated key, and without
# frame pointers in Qt the fast unwinder cannot tell that apart from a leak of ours, so
# this target looks for crashes and undefined behaviour only; the test suite's
# sanitizer run still checks the loader for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$build/bin/fuzz_module_description" -runs="$runs" -max_len=8192 -print_final_stats=1 -detect_leaks=0 \
    -artifact_prefix="$build/fuzz_module_description-" "$work/description" modules/descriptions tests/data
# Every input builds pages with their widgets: a hundredth of the loader's inputs. Qt
# keeps what a plugin and its widgets allocate once, as for the loader above, so this
# one too looks for crashes and undefined behaviour only.
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$build/bin/fuzz_pages" -runs=$((runs / 100)) -max_len=4096 -print_final_stats=1 -detect_leaks=0 \
    -artifact_prefix="$build/fuzz_pages-" "$work/pages" fuzz/seeds/pages modules/descriptions tests/data
echo "fuzz: all three targets ran their inputs without a crash"
