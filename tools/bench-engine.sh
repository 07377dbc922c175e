#!/usr/bin/env bash
# Builds and runs the engine benchmarks (tweens, bus, timers, routines, listener registration,
# scene loads, decimal reads, each beside its peer where there is one) and prints Google Benchmark's JSON on
# standard output; every benchmark carries the counter ns_per_item. Extra arguments go to the
# benchmark.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$OSTMERE_ROOT/tools/setup.sh"
ostmere_install_packages
ostmere_build "$OSTMERE_ROOT/build" ostmere_bench >&2
exec "$OSTMERE_ROOT/build/ostmere_bench" \
    --benchmark_filter='^(TweenStep|TweenyStep|BusDispatch|FunctionLoop|Signals2|TimersDue|TimerCancel|RoutinesResume|AddListeners|SceneLoad|DecimalRead|DecimalStrtod)/' \
    --benchmark_format=json "$@"
