#!/usr/bin/env bash
# Builds the browser version into build-web/site/ with Debian's emscripten: configures once,
# then builds what changed. Prints the site folder on its last line; exit 2 with the build's
# output on failure.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$OSTMERE_ROOT/build-web"
# The optimiser of emcc runs node modules from Debian's folder.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$build/build.ninja" ]; then
    if ! output="$(emcmake cmake -S "$OSTMERE_ROOT" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release 2>&1)"; then
        echo "$output" >&2
        echo "ostmere: configuring the browser build failed in $build" >&2
        exit 2
    fi
fi
if ! output="$(cmake --build "$build" --target site 2>&1)"; then
    echo "$output" >&2
    echo "ostmere: the browser build failed in $build" >&2
    exit 2
fi
echo "$build/site"
