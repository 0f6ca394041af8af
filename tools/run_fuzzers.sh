#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# on): the 3DS, ASC, STL, PLY, OBJ and glTF readers, the headless script parser and one
# frame of arbitrary geometry. Seeds a fresh corpus for each from the real model files in
# ../shared/testdata, from our own assets/ and from the small files in every interchange
# encoding that tools/make_mesh_seeds writes, and runs each target for a bounded time.
# Fails when a target finds a crash, a sanitizer report, a leak or a hang; the input is
# left in the work folder (printed) to be kept as a regression test.
#
#   tools/run_fuzzers.sh [SECONDS_PER_TARGET]     (default 60)
#
# Environment: BUILD_DIR (default: build-fuzz/ in the repository folder), CXX (default
# clang++), FUZZ_WORK (default: a new temporary folder).
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DIR="$(pwd)"
SECONDS_PER_TARGET="${1:-60}"
BUILD_DIR="${BUILD_DIR:-$SOURCE_DIR/build-fuzz}"
TESTDATA="$(dirname "$SOURCE_DIR")/shared/testdata"
WORK="${FUZZ_WORK:-$(mktemp -d /tmp/polyvu_fuzz_XXXXXX)}"
started=$SECONDS
# Undefined behaviour stops the target like a crash, so libFuzzer keeps the input.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

echo "== fuzz: build in $BUILD_DIR"
CXX="${CXX:-clang++}" cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DPOLYVU_FUZZ=ON -DPOLYVU_TESTS=OFF -DPOLYVU_BENCH=OFF -DPOLYVU_SSE3=OFF \
    -DPOLYVU_WERROR="${POLYVU_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target fuzz_read_3ds fuzz_read_asc fuzz_headless_script \
    fuzz_render_frame fuzz_read_stl fuzz_read_ply fuzz_read_obj fuzz_read_gltf make_mesh_seeds
MESH_SEEDS="$WORK/mesh_seeds"
mkdir -p "$MESH_SEEDS"
"$BUILD_DIR/make_mesh_seeds" "$SOURCE_DIR/assets" "$MESH_SEEDS"

# seed_from FOLDER PATTERN...: copies the matching files of FOLDER into the corpus.
seed_from() {
    local corpus="$1" folder="$2"
    shift 2
    if [ ! -d "$folder" ]; then
        echo "   (no $folder: seeds from it skipped)"
        return
    fi
    local pattern
    for pattern in "$@"; do
        find "$folder" -maxdepth 1 -type f -iname "$pattern" -exec cp {} "$corpus"/ \;
    done
}

# The script fuzzer starts from scripts that use every command.
seed_scripts() {
    local corpus="$1"
    printf 'open %s\nkey Space\nframes 3\nkey F3\nkey F4\nsnapshot /dev/null\nstats\nsave /dev/null\nquit\n' \
        "$SOURCE_DIR/assets/torus.3ds" >"$corpus/commands.txt"
    printf 'cancel\nclick 860 10\nldown 1 2\nlup -3 4\nrdown 5 6\nrup 7 8\nmove 32767 -32768\nwheel 860 10 3\nwheel 1 2 -5\n' >"$corpus/mouse.txt"
    printf '# comment\r\n\r\nkey 0x1E\nkey Tab\nkey Esc\nkey Add\nkey Subtract\nkey F12\ntimed 2\n' >"$corpus/keys.txt"
}

status=0
run_target() {
    local name="$1" max_len="$2"
    local corpus="$WORK/$name/corpus" artifacts="$WORK/$name/artifacts/"
    mkdir -p "$corpus" "$artifacts"
    case "$name" in
        fuzz_read_3ds)
            seed_from "$corpus" "$TESTDATA/3ds" '*'
            seed_from "$corpus" "$SOURCE_DIR/assets" '*.3ds'
            ;;
        fuzz_read_asc)
            seed_from "$corpus" "$TESTDATA/asc" '*.asc'
            seed_from "$corpus" "$SOURCE_DIR/assets" '*.asc'
            ;;
        fuzz_read_stl) seed_from "$corpus" "$MESH_SEEDS/stl" '*' ;;
        fuzz_read_ply) seed_from "$corpus" "$MESH_SEEDS/ply" '*' ;;
        fuzz_read_obj) seed_from "$corpus" "$MESH_SEEDS/obj" '*' ;;
        fuzz_read_gltf) seed_from "$corpus" "$MESH_SEEDS/gltf" '*' ;;
        fuzz_headless_script) seed_scripts "$corpus" ;;
        fuzz_render_frame)
            # Model files read as header, floats and indices: real vertex lists among
            # other bytes. The target takes at most 64 vertices, so the start suffices.
            seed_from "$corpus" "$SOURCE_DIR/assets" '*'
            seed_from "$corpus" "$TESTDATA/3ds" 'cube*.3ds' 'valid.3ds' 'test1.3ds'
            ;;
    esac
    local dict="$SOURCE_DIR/fuzz/$name.dict"
    [ -f "$dict" ] || dict=""
    echo "== $name: $(ls "$corpus" | wc -l) seeds, ${SECONDS_PER_TARGET} s"
    # -max_len keeps the large real files whole in the corpus; -timeout turns a hang into
    # a failure; -rss_limit_mb bounds a reader that asks for huge arrays.
    # -dict gives the mutations the format's markers (fuzz/NAME.dict).
    if ! "$BUILD_DIR/$name" -max_total_time="$SECONDS_PER_TARGET" -max_len="$max_len" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
        ${dict:+-dict="$dict"} "$corpus" \
        >"$WORK/$name/log.txt" 2>&1; then
        echo "!! $name failed; input and log in $WORK/$name"
        tail -n 60 "$WORK/$name/log.txt"
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$WORK/$name/log.txt" | sed "s/^/   $name /" || true
}

run_target fuzz_read_3ds 1600000
run_target fuzz_read_asc 200000
run_target fuzz_read_stl 65536
run_target fuzz_read_ply 65536
run_target fuzz_read_obj 65536
run_target fuzz_read_gltf 65536
run_target fuzz_headless_script 4096
run_target fuzz_render_frame 2048

echo "== fuzz: done in $((SECONDS - started)) s (work folder $WORK)"
exit "$status"
