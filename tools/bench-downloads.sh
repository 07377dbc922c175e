#!/usr/bin/env bash
# Downloads a 200 MiB file over loopback with the desktop download service and with the curl
# command, in the same run against the same server, and prints both throughputs and their
# ratio (service / curl; the goal is at least 0.9). Extra arguments go to the benchmark.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$OSTMERE_ROOT/tools/setup.sh"
ostmere_install_packages
ostmere_build "$OSTMERE_ROOT/build" ostmere_bench

report="$(mktemp)"
log="$(mktemp)"
trap 'rm -f "$report" "$log"' EXIT
if ! "$OSTMERE_ROOT/build/ostmere_bench" --benchmark_filter='200MiB' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out="$report" \
    --benchmark_out_format=json "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "bench-downloads: the benchmark failed" >&2
    exit 1
fi

python3 - "$report" <<'PYTHON'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r["bytes_per_second"] for r in runs if r.get("aggregate_name") == "median"}
service = median["BM_DownloadService200MiB/real_time"]
curl = median["BM_CurlCommand200MiB/real_time"]
print(f"download service: {service / 1e6:8.1f} MB/s (median of 5)")
print(f"curl command:     {curl / 1e6:8.1f} MB/s (median of 5)")
print(f"ratio:            {service / curl:8.2f} (goal >= 0.90)")
PYTHON
