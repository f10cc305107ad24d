#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite, then a short fuzz pass
# over every loader and a short autoplay. This is what CI runs.
#
#   tools/test.sh              the unit suite, 10 s of every fuzz target (tools/fuzz.sh), and the
#                              autoplay on one island with two helicopters for 30 s each
#   tools/test.sh --sanitize   the same suite and autoplay built with AddressSanitizer and
#                              UndefinedBehaviorSanitizer (in build-asan); any report fails it
#
# SKYLIFT_JOBS caps the build's parallel jobs (default: every core); SKYLIFT_BUILD_DIR picks the
# build folder; SKYLIFT_SKIP_FUZZ=1 leaves the fuzz pass out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
SANITIZE=0
[ "${1:-}" = "--sanitize" ] && SANITIZE=1
JOBS=${SKYLIFT_JOBS:-$(nproc)}

if [ "$SANITIZE" = 1 ]; then
    BUILD=${SKYLIFT_BUILD_DIR:-build-asan}
    SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    # Debug information inside the programs here, so a report's stack names its lines whichever
    # symbolizer the machine has.
    cmake -S . -B "$BUILD" -G Ninja -DSKYLIFT_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSKYLIFT_SPLIT_DWARF=OFF -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    # A report fails the test that made it; leaks inside libraries we do not own, on files we feed
    # them damaged on purpose, are listed (each with why) in tools/sanitizers/.
    export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0"
    export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tools/sanitizers/ubsan.supp"
else
    BUILD=${SKYLIFT_BUILD_DIR:-build}
    cmake -S . -B "$BUILD" -G Ninja -DSKYLIFT_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$BUILD" -j"$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 600

if [ "$SANITIZE" = 0 ] && [ "${SKYLIFT_SKIP_FUZZ:-0}" != 1 ]; then
    SKYLIFT_BUILD_JOBS=$JOBS tools/fuzz.sh 10
fi
"$BUILD/tools/autoplay/skylift_autoplay" --islands ex1 --helicopters 2 --seconds 30 --jobs 2 \
    --work "$BUILD/autoplay" --report "$BUILD/autoplay/report.json"
