#!/usr/bin/env bash
# Times `ostmere downloads` of one 200 MiB file over loopback, start to exit as a user runs it,
# side by side with `curl -o` of the same file from the same server, three runs each,
# interleaved, and prints each run and the ratio of the medians (command throughput / curl
# throughput; the goal is at least 0.90). The service alone is timed too, for reference.
# Extra arguments go to the benchmark.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$OSTMERE_ROOT/tools/setup.sh"
ostmere_install_packages
ostmere_build "$OSTMERE_ROOT/build" ostmere_bench

report="$(mktemp)"
log="$(mktemp)"
trap 'rm -f "$report" "$log"' EXIT
if ! OSTMERE_BINARY="$OSTMERE_ROOT/build/ostmere" "$OSTMERE_ROOT/build/ostmere_bench" \
    --benchmark_filter='200MiB' --benchmark_repetitions=3 \
    --benchmark_enable_random_interleaving=true --benchmark_out="$report" \
    --benchmark_out_format=json "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "bench-downloads: the benchmark failed" >&2
    exit 1
fi

python3 - "$report" <<'PYTHON'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
times = {}
for run in runs:
    if run.get("run_type") == "iteration":
        name = run["run_name"].split("/")[0]
        times.setdefault(name, []).append(run["real_time"])
command = times["BM_DownloadsCommand200MiB"]
curl = times["BM_CurlCommand200MiB"]
service = times["BM_DownloadService200MiB"]
show = lambda values: "  ".join(f"{value:7.0f}" for value in values)
print(f"ostmere downloads (ms): {show(command)}")
print(f"curl -o (ms):           {show(curl)}")
print(f"service alone (ms):     {show(service)}")
ratio = statistics.median(curl) / statistics.median(command)
print(f"ratio (curl time / command time, medians of 3): {ratio:.2f} (goal >= 0.90)")
PYTHON
