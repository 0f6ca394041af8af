#!/usr/bin/env bash
# Builds the program and its tests twice more, once with AddressSanitizer and
# UndefinedBehaviorSanitizer and once with ThreadSanitizer, and runs the whole test suite
# under each. Meant to run after the plain build's tests.
#
#   tools/ci_sanitizers.sh [asan|tsan|both]     (default both)
#
# Environment: BUILD_ROOT (default: the repository folder) receives build-asan/ and
# build-tsan/; CXX picks the compiler (g++ and clang++ both work); JOBS the build and
# test parallelism (default nproc); POLYVU_WERROR=ON makes warnings errors (CI sets it).
#
# Line tables (-g1) are all the sanitizers need to name a stack, and build faster than
# full debug information.
# Only the SSE2 flavour is built and the benchmarks are left out: the SSE3 twin runs the
# same code paths, and both would only double the build time.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DIR="$(pwd)"
BUILD_ROOT="${BUILD_ROOT:-$SOURCE_DIR}"
JOBS="${JOBS:-$(nproc)}"
WHICH="${1:-both}"

# Every finding stops the process that made it, with a symbolized stack, so a test fails
# instead of printing a report nobody reads. LeakSanitizer stays on (the default).
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:print_summary=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The one suppression file names a system library only, with its reason inside.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$SOURCE_DIR/tools/tsan_suppressions.txt"

build_and_test() {
    local name="$1" option="$2"
    local dir="$BUILD_ROOT/build-$name" failed=0
    local started=$SECONDS
    echo "== $name: configure and build in $dir"
    cmake -S "$SOURCE_DIR" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
        -D"$option"=ON -DPOLYVU_SSE3=OFF -DPOLYVU_BENCH=OFF -DPOLYVU_WERROR="${POLYVU_WERROR:-OFF}" \
        >/dev/null || return 1
    cmake --build "$dir" -j"$JOBS" || return 1
    echo "== $name: ctest"
    if [ "$name" = asan ]; then
        # The window-backend tests start SDL's offscreen video driver (the window test a
        # real X11 window under Xvfb), which loads the
        # system's display libraries (EGL, dbus) with dlopen and unloads them at exit;
        # those libraries keep a few small allocations for the life of the process, and
        # LeakSanitizer reports them from frames it can no longer name. Our own code is in
        # none of those stacks, so these tests alone run without leak detection; address
        # and undefined-behaviour checks stay on for them.
        ctest --test-dir "$dir" --output-on-failure -j"$JOBS" --timeout 900 -E '^(WindowBackendTest\.|window_xvfb_test$)' || failed=1
        ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
            ctest --test-dir "$dir" --output-on-failure -j"$JOBS" --timeout 900 -R '^(WindowBackendTest\.|window_xvfb_test$)' || failed=1
    else
        ctest --test-dir "$dir" --output-on-failure -j"$JOBS" --timeout 900 || failed=1
    fi
    echo "== $name: done in $((SECONDS - started)) s"
    return "$failed"
}

# ThreadSanitizer needs the address space layout it was built for; kernels with more
# than 28 bits of mmap randomization break it ("unexpected memory mapping"). Running the
# suite with randomization off for this one build avoids that without touching the
# machine's settings.
run_tsan() {
    if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)" -gt 28 ] && command -v setarch >/dev/null; then
        setarch "$(uname -m)" -R bash -c "$(declare -f build_and_test); SOURCE_DIR='$SOURCE_DIR' BUILD_ROOT='$BUILD_ROOT' JOBS='$JOBS' build_and_test tsan POLYVU_TSAN"
    else
        build_and_test tsan POLYVU_TSAN
    fi
}

case "$WHICH" in
    asan) build_and_test asan POLYVU_ASAN ;;
    tsan) run_tsan ;;
    both)
        # Both builds run even when the first fails, so one CI run shows every finding.
        status=0
        build_and_test asan POLYVU_ASAN || status=1
        run_tsan || status=1
        exit "$status"
        ;;
    *)
        echo "usage: $0 [asan|tsan|both]" >&2
        exit 2
        ;;
esac
