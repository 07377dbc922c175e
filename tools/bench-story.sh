#!/usr/bin/env bash
# Times the whole bundled story headless and checks the speed and memory goals:
# at least 50,000 times faster than real time, peak memory under 50 MB, and memory flat across
# fifty reloads (the last load uses no more than the second plus 1 MB: the first is measured
# before the first frames have run, so it lacks what every load after it holds).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/ostmere" --help >/dev/null
binary="$root/build/ostmere"

once="$("$binary" play --quiet --bench)"
echo "$once"
# Fifty plays of the story (about 570 s each) need more than the default hour of story time.
fifty="$("$binary" play --quiet --bench --until end:50 --max-seconds 40000)"
grep -v '^load ' <<<"$fifty"
grep -E '^load (1|2|51):' <<<"$fifty"

ratio="$(sed -n 's/.* \([0-9]*\) times real time.*/\1/p' <<<"$once" | head -1)"
peak="$(sed -n 's/.*peak memory \([0-9.]*\) MB.*/\1/p' <<<"$fifty" | head -1)"
second="$(sed -n 's/^load 2: resident memory \([0-9.]*\) MB.*/\1/p' <<<"$fifty")"
last="$(sed -n 's/^load 51: resident memory \([0-9.]*\) MB.*/\1/p' <<<"$fifty")"
status=0
check() { if awk "BEGIN { exit !($2) }"; then echo "ok    $1"; else echo "MISS  $1"; status=1; fi; }
check "speed: ${ratio} times real time (goal >= 50000)" "$ratio >= 50000"
check "peak memory: ${peak} MB (goal < 50)" "$peak < 50"
check "memory after fifty reloads: ${last} MB, second load ${second} MB (goal <= second + 1)" \
    "$last <= $second + 1"
exit $status
