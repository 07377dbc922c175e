#!/usr/bin/env bash
# Plays the bundled story through 50 reloads under the address and undefined-behaviour
# sanitizers (leak check on) and through 3 under valgrind memcheck, and prints per load the
# resident memory, the bus's listeners and the live objects. Passes when neither tool reports
# an error or a leak and, from the second load on, the counts are equal and memory stays within
# 1 MB of the second load.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$OSTMERE_ROOT/tools/setup.sh"
OSTMERE_PACKAGES+=(valgrind)
ostmere_install_packages
ostmere_build "$OSTMERE_ROOT/build" ostmere
ostmere_build "$OSTMERE_ROOT/build-sanitize" ostmere -DOSTMERE_SANITIZE=ON

status=0
# check NAME FIGURES: the per-load lines of one run against the goals above.
check() {
    local name="$1" figures="$2"
    echo "$figures" | grep '^load '
    if ! awk -v name="$name" '
        /^load / {
            n = $2 + 0; memory[n] = $5 + 0; listeners[n] = $9; objects[n] = $12; last = n
        }
        END {
            bad = last < 2
            for (i = 3; i <= last; i++) {
                if (listeners[i] != listeners[2] || objects[i] != objects[2] ||
                    memory[i] > memory[2] + 1 || memory[i] < memory[2] - 1) {
                    printf "%s: load %d differs from load 2\n", name, i; bad = 1
                }
            }
            exit bad
        }' <<<"$figures"; then
        echo "MISS  $name: figures not equal per load"
        status=1
    else
        echo "ok    $name: figures equal per load from the second on"
    fi
}

echo "== 50 reloads, sanitizer build"
# No quarantine: freed memory is reused at once, so resident memory shows what is live rather
# than the sanitizer's pool of recently freed blocks (which grows to its cap over the reloads).
if sanitized="$(ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$OSTMERE_ROOT/build-sanitize/ostmere" play --quiet --bench --until end:50 \
    --max-seconds 100000 2>&1)"; then
    check "sanitizer" "$sanitized"
else
    echo "$sanitized" | tail -40
    echo "MISS  sanitizer: the run failed"
    status=1
fi

echo "== 3 reloads, valgrind memcheck"
# --freelist-vol=0 for the same reason as the quarantine above.
if checked="$(valgrind --quiet --error-exitcode=3 --leak-check=full --freelist-vol=0 \
    --errors-for-leak-kinds=definite,indirect "$OSTMERE_ROOT/build/ostmere" play --quiet --bench \
    --until end:3 --max-seconds 10000 2>&1)"; then
    check "valgrind" "$checked"
else
    echo "$checked" | tail -40
    echo "MISS  valgrind: errors or leaks"
    status=1
fi
exit $status
