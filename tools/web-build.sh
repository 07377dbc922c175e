#!/usr/bin/env bash
# Builds the browser version into build-web/site/ with Debian's emscripten: configures once,
# then builds what changed, saying on stderr how far it is. Prints the site folder on its last
# line; exit 2 with the build's output on failure.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$OSTMERE_ROOT/build-web"
# The optimiser of emcc runs node modules from Debian's folder.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$build/build.ninja" ]; then
    echo "ostmere web: configuring the browser build in $build" >&2
    if ! output="$(emcmake cmake -S "$OSTMERE_ROOT" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release 2>&1)"; then
        echo "$output" >&2
        echo "ostmere: configuring the browser build failed in $build" >&2
        exit 2
    fi
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Ninja's "[done/total]" lines, one in ten, and the last; pipefail makes a failed build fail
# the whole pipe.
if ! cmake --build "$build" --target site 2>&1 | tee "$log" |
    awk 'match($0, /^\[[0-9]+\/[0-9]+\]/) {
             split(substr($0, 2, RLENGTH - 2), n, "/")
             if (n[1] == n[2] || n[1] % 10 == 1) {
                 printf "ostmere web: building, step %d of %d\n", n[1], n[2] > "/dev/stderr"
                 fflush("/dev/stderr")
             }
         }'; then
    cat "$log" >&2
    echo "ostmere: the browser build failed in $build" >&2
    exit 2
fi
echo "$build/site"
