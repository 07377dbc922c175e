#!/usr/bin/env bash
# Makes the README's pictures in docs/ from the bundled story with the ostmere command (builds
# what is missing first). Each block below makes its own pictures; run the whole script after a
# change that shows.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ostmere="$root/ostmere"
mkdir -p "$root/docs"

# The timeline of one run with the auto viewer, played in a data folder of its own so that
# nothing stored on this machine changes the run.
timeline_data="$(mktemp -d)"
"$ostmere" timeline --viewer auto --data-dir "$timeline_data" --out "$root/docs/timeline.svg"
rm -rf "$timeline_data"
echo "wrote docs/timeline.svg"

# Frames rendered offscreen at chosen story times.
# The living room lit, 40 s in, facing the clock and the TV.
"$ostmere" render --at 40 --yaw 20 --pitch 0 --size 960x540 --out "$root/docs/living-room.png" \
    >/dev/null 2>&1
# A void opening beside the daughter's photo on the way to the kitchen, the room dark.
"$ostmere" render --at 270 --yaw 60 --pitch 0 --size 960x540 --out "$root/docs/void.png" \
    >/dev/null 2>&1
# The two eyes of a phone in a headset, with the lens pass.
"$ostmere" render --at 40 --yaw 20 --pitch 0 --size 1280x640 --stereo \
    --out "$root/docs/stereo.png" >/dev/null 2>&1
echo "wrote docs/living-room.png, docs/void.png, docs/stereo.png"
