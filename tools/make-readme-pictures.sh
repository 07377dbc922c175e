#!/usr/bin/env bash
# Makes the README's pictures in docs/ from the bundled story; builds first, like ./ostmere.
# Each picture is one block below.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$root/docs"

# The timeline of one run with the auto viewer, played in a data folder of its own so that
# nothing stored on this machine changes the run.
timeline_data="$(mktemp -d)"
"$root/ostmere" timeline --viewer auto --data-dir "$timeline_data" --out "$root/docs/timeline.svg"
rm -rf "$timeline_data"
echo "wrote docs/timeline.svg"
