#!/usr/bin/env bash
# Writes the bundled story's golden outputs again (trace, soundtrack fingerprint, renders) from
# the current build, after a change of story, sound or picture that was meant. Review the diff of
# tests/apps/golden/ before committing it: every changed line needs a reason.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$OSTMERE_ROOT/build}"
cmake --build "$build" --target ostmere test_apps -- --quiet
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$build/ostmere" play --quiet --data-dir "$data" \
    --trace "$OSTMERE_ROOT/tests/apps/golden/ostmere.trace.jsonl"
OSTMERE_REBASELINE=1 "$build/test_apps" --gtest_filter='GoldenOutputsTest.*' >/dev/null
git -C "$OSTMERE_ROOT" status --short tests/apps/golden
