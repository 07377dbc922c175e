#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over our own sources, with the compile commands
# of build/ (configured by ./ostmere or ./test). Exits non-zero on any finding. Not part of ./test,
# to keep CI short. Extra arguments name the sources to check (default: every source outside tests/ and bench/).
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$OSTMERE_ROOT"
if [ ! -f build/compile_commands.json ]; then
    echo "clang-tidy.sh: no build/compile_commands.json; run ./test or ./ostmere first" >&2
    exit 2
fi
if [ $# -gt 0 ]; then
    sources=("$@")
else
    mapfile -t sources < <(git ls-files '*.cpp' ':!tests/' ':!bench/')
fi
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
printf '%s\n' "${sources[@]}" |
    xargs -P "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" -n 8 clang-tidy -p build --quiet \
        >"$report" 2>/dev/null || true
if grep -q -E '(warning|error):' "$report"; then
    grep -E -A3 '(warning|error):' "$report" >&2
    echo "clang-tidy.sh: $(grep -c -E '(warning|error):' "$report") findings" >&2
    exit 1
fi
echo "clang-tidy.sh: clean (${#sources[@]} sources)"
