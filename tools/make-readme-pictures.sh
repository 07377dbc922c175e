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
# The two eyes of a phone in a cardboard v2 viewer, with the lens pass.
"$ostmere" render --at 40 --yaw 20 --pitch 0 --size 1280x640 --stereo \
    --out "$root/docs/stereo.png" >/dev/null 2>&1
# The dwell ring two thirds round over the TV, the simulated viewer looking at it.
"$ostmere" render --at 28.8 --size 960x540 --out "$root/docs/tv-dwell.png" >/dev/null 2>&1
# The clock racing six hours on with the light off, its hands light on the inverted face.
"$ostmere" render --at 265 --yaw 0 --pitch -8 --size 960x540 --out "$root/docs/clock-race.png" \
    >/dev/null 2>&1
# The cell door halfway open.
"$ostmere" render --at 452.1 --yaw 0 --pitch 12 --size 960x540 --out "$root/docs/cell-door.png" \
    >/dev/null 2>&1
echo "wrote docs/living-room.png, docs/void.png, docs/stereo.png, docs/tv-dwell.png," \
    "docs/clock-race.png, docs/cell-door.png"
