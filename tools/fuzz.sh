#!/usr/bin/env bash
# tools/fuzz.sh SECONDS [PARALLEL] [TARGET...]: builds the libFuzzer targets of fuzz/ with clang
# (address and undefined-behaviour sanitizers) and runs each (or the TARGETs named) for SECONDS,
# PARALLEL at once (default: a quarter of the cores, the machine is shared), under nice. Each
# target's temporary files go to a folder of its own, removed when it ends.
# Exits 0 when no target found anything; 1 otherwise, with the inputs saved under
# build-fuzz/findings/<target>/ (copy each to tests/regressions/<target>/, which the normal test
# run reads back). Corpora grow in build-fuzz/corpus/<target>/ from run to run.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$OSTMERE_ROOT/tools/setup.sh"
usage="usage: tools/fuzz.sh SECONDS [PARALLEL] [TARGET...]"
seconds="${1:?$usage}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "tools/fuzz.sh: SECONDS must be a whole number from 1" >&2; exit 2; }
parallel="${2:-$(( $(nproc) / 4 ))}"
[[ "$parallel" =~ ^[0-9]+$ ]] || { echo "tools/fuzz.sh: PARALLEL must be a whole number" >&2; exit 2; }
[ "$parallel" -ge 1 ] || parallel=1

OSTMERE_PACKAGES+=(clang libclang-rt-14-dev)
ostmere_install_packages
build="$OSTMERE_ROOT/build-fuzz"
targets=(Json Scene Override ViewerScript StoredSettings DownloadList DownloadRecords Png Trace Wav
    Recording Catalogue)
if [ $# -gt 2 ]; then
    for target in "${@:3}"; do
        [[ " ${targets[*]} " == *" $target "* ]] ||
            { echo "tools/fuzz.sh: no target $target (${targets[*]})" >&2; exit 2; }
    done
    targets=("${@:3}")
fi
if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$OSTMERE_ROOT" -B "$build" -G Ninja -DOSTMERE_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=Debug >/dev/null || { echo "tools/fuzz.sh: configure failed" >&2; exit 2; }
fi
# Only the fuzz targets: the tests and the window are not built with the fuzzer.
cmake --build "$build" --target fuzz_dictionary "${targets[@]/#/fuzz_}" -- --quiet ||
    { echo "tools/fuzz.sh: build failed" >&2; exit 2; }
"$build/fuzz_dictionary" > "$build/fuzz.dict"

seed() {
    local target="$1" corpus="$build/corpus/$1"
    mkdir -p "$corpus"
    find "$OSTMERE_ROOT/fuzz/seeds/$target" -type f -exec cp {} "$corpus"/ \;
    case "$target" in
        Json) cp "$OSTMERE_ROOT"/assets/*.json "$OSTMERE_ROOT"/tools/*.json "$corpus"/ ;;
        Scene) cp "$OSTMERE_ROOT"/assets/*.scene.json "$corpus"/ ;;
    esac
    if [ -d "$OSTMERE_ROOT/tests/regressions/$target" ]; then
        find "$OSTMERE_ROOT/tests/regressions/$target" -type f -exec cp {} "$corpus"/ \;
    fi
}

run() {
    local target="$1"
    local findings="$build/findings/$target"
    mkdir -p "$findings"
    seed "$target"
    # -rss_limit_mb keeps a runaway input from taking the shared machine's memory. The image
    # library grows its buffer to a chunk's declared length before it reads the chunk, so a
    # damaged PNG asks for up to 4 GB that it never touches: allowed, as long as the memory
    # really used stays under the limit.
    local allocation=()
    [ "$target" = Png ] && allocation=(-malloc_limit_mb=4096)
    local scratch="$build/tmp/$target"
    rm -rf "$scratch" && mkdir -p "$scratch"
    TMPDIR="$scratch" nice -n 10 "$build/fuzz_$target" "$build/corpus/$target" \
        -dict="$build/fuzz.dict" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
        -rss_limit_mb=2048 "${allocation[@]}" -artifact_prefix="$findings/" -print_final_stats=1 \
        > "$build/$target.log" 2>&1 || true
    rm -rf "$scratch"
    echo "$target: $(grep -E '^stat::number_of_executed_units' "$build/$target.log" | awk '{print $2}') runs, $(find "$findings" -type f | wc -l) findings"
}

rm -rf "$build/findings"
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n
    done
    run "$target" &
done
wait

found="$(find "$build/findings" -type f | sort)"
if [ -n "$found" ]; then
    echo "tools/fuzz.sh: inputs that crashed, hung or leaked:" >&2
    echo "$found" >&2
    exit 1
fi
echo "tools/fuzz.sh: nothing found in ${seconds} s per target"
