#!/usr/bin/env bash
# The browser build's tests, run by ./test after the native ones: those of the server and the
# command line need node alone; the page's also need emscripten (to build the site) and
# Chromium, and are skipped with a line saying why when either is missing. Expects build/ostmere.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$OSTMERE_ROOT/tools/setup.sh"
cd "$OSTMERE_ROOT"

if ! command -v node >/dev/null; then
    echo "ostmere: browser tests skipped: node is not installed (./test as root installs it)"
    exit 0
fi
missing=()
command -v emcmake >/dev/null || missing+=(emscripten)
command -v npm >/dev/null || missing+=(npm)
[ -n "${OSTMERE_CHROMIUM:-}" ] || command -v chromium >/dev/null || missing+=(chromium)
if [ ${#missing[@]} -gt 0 ]; then
    echo "ostmere: browser page tests skipped: ${missing[*]} not installed (./test as root" \
        "installs them)"
    exec node --test --test-reporter=spec tests/web/server.test.mjs tests/web/serve.test.mjs \
        tests/web/command.test.mjs
fi

ostmere_install_node_modules
site="$(ostmere_build_web)"
OSTMERE_WEB_SITE="$site" OSTMERE_PLAYER="$OSTMERE_ROOT/build/ostmere" \
    exec node --test --test-reporter=spec --test-concurrency=1 tests/web/
