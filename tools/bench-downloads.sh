#!/usr/bin/env bash
# Times `ostmere downloads` over loopback, start to exit as a user runs it, side by side with
# peers fetching the same files from the same server, three runs each, interleaved.
#   tools/bench-downloads.sh [large]  one 200 MiB file against `curl -o` (and the service alone);
#                                     prints the ratio of the medians (goal: at least curl's
#                                     throughput)
#   tools/bench-downloads.sh many     250 and 2,000 files of 10 KiB, MaxActiveDownloads 4,
#                                     against `curl --parallel --parallel-max 4` and aria2c -j4;
#                                     prints the time per file (goal: flat from 250 to 2,000)
#                                     and the ratio to curl at 2,000 (goal: within 2x)
# Extra arguments go to the benchmark.
set -euo pipefail
OSTMERE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$OSTMERE_ROOT/tools/setup.sh"
mode="large"
if [[ $# -gt 0 && ( "$1" == "large" || "$1" == "many" ) ]]; then
    mode="$1"
    shift
fi
if [[ "$mode" == "many" ]]; then
    ostmere_install_packages aria2
    filter='Many'
else
    ostmere_install_packages
    filter='200MiB'
fi
ostmere_build "$OSTMERE_ROOT/build" ostmere_bench

report="$(mktemp)"
log="$(mktemp)"
trap 'rm -f "$report" "$log"' EXIT
if ! OSTMERE_BINARY="$OSTMERE_ROOT/build/ostmere" "$OSTMERE_ROOT/build/ostmere_bench" \
    --benchmark_filter="$filter" --benchmark_repetitions=3 \
    --benchmark_enable_random_interleaving=true --benchmark_out="$report" \
    --benchmark_out_format=json "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "bench-downloads: the benchmark failed" >&2
    exit 1
fi

python3 - "$report" "$mode" <<'PYTHON'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
times = {}
for run in runs:
    if run.get("run_type") == "iteration" and not run.get("error_occurred"):
        parts = run["run_name"].split("/")
        name = parts[0] if sys.argv[2] == "large" else parts[0] + "/" + parts[1]
        times.setdefault(name, []).append(run["real_time"])
show = lambda values: "  ".join(f"{value:7.0f}" for value in values)
if sys.argv[2] == "large":
    command = times["BM_DownloadsCommand200MiB"]
    curl = times["BM_CurlCommand200MiB"]
    service = times["BM_DownloadService200MiB"]
    print(f"ostmere downloads (ms): {show(command)}")
    print(f"curl -o (ms):           {show(curl)}")
    print(f"service alone (ms):     {show(service)}")
    ratio = statistics.median(curl) / statistics.median(command)
    print(f"ratio (curl time / command time, medians of 3): {ratio:.2f} (goal >= 1.00)")
    sys.exit(0)
tools = [("ostmere downloads", "BM_DownloadsCommandMany"),
         ("curl --parallel-max 4", "BM_CurlParallelMany"),
         ("aria2c -j4", "BM_Aria2Many")]
per_file = {}
print(f"{'':24}{'250 files (ms)':>26}{'2000 files (ms)':>26}{'ms/file 250':>13}{'ms/file 2000':>14}")
for label, name in tools:
    small, large = times.get(name + "/250"), times.get(name + "/2000")
    if not small or not large:
        print(f"{label:24}  not run")
        continue
    per_file[name] = (statistics.median(small) / 250, statistics.median(large) / 2000)
    print(f"{label:24}{show(small):>26}{show(large):>26}"
          f"{per_file[name][0]:13.3f}{per_file[name][1]:14.3f}")
ours, curl = per_file["BM_DownloadsCommandMany"], per_file["BM_CurlParallelMany"]
print(f"ostmere / curl at 2000 files, medians of 3: {ours[1] / curl[1]:.2f} (goal <= 2.00)")
print(f"ostmere time per file, 2000 / 250: {ours[1] / ours[0]:.2f} (goal: flat, about 1 or below)")
PYTHON
