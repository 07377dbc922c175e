#!/usr/bin/env bash
# Makes the README's pictures in docs/ with the ostmere command (builds what is missing first).
# Each block below makes its own pictures; run the whole script after a change that shows.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OSTMERE="$ROOT/ostmere"
mkdir -p "$ROOT/docs"

# --- the viewer: frames rendered offscreen at chosen story times -------------------------------
# The living room lit, 40 s in, facing the clock and the TV.
"$OSTMERE" render --at 40 --yaw 20 --pitch 0 --size 960x540 --out "$ROOT/docs/living-room.png" \
    >/dev/null 2>&1
# A void opening beside the daughter's photo on the way to the kitchen, the room dark.
"$OSTMERE" render --at 270 --yaw 60 --pitch 0 --size 960x540 --out "$ROOT/docs/void.png" \
    >/dev/null 2>&1
# The two eyes of a phone in a headset, with the lens pass.
"$OSTMERE" render --at 40 --yaw 20 --pitch 0 --size 1280x640 --stereo \
    --out "$ROOT/docs/stereo.png" >/dev/null 2>&1
echo "made docs/living-room.png, docs/void.png, docs/stereo.png"
# --- end of the viewer's block ------------------------------------------------------------------
