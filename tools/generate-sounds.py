#!/usr/bin/env python3
"""Makes the story's sounds from the clips of a catalogue: every narration clip spoken in Dutch
by espeak-ng from its text (the words of its id when it has none), every other clip synthesised
here. Each clip becomes OUT/NAME.ogg (mono Ogg Vorbis, encoded by vorbis-tools' oggenc from 16-bit
samples), padded with silence or cut to the length the catalogue declares, so a window and a
headless run keep one timing; Vorbis keeps the exact sample count. OUT/spoken.json gives, per
narration clip, the seconds of the clip from which to which the words sound:
{"NAME": {"from": 0.52, "to": 1.87}}, for captions and for lowering the rest under the voice.
Deterministic and incremental: OUT/sounds.json keeps a key per clip, and only clips that are
missing or whose key changed are made again.

usage: generate-sounds.py CATALOGUE OUT"""

import hashlib
import json
import math
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import wave

VERSION = 4  # raise when a recipe changes, so every clip is made again
RATE = 32000  # samples per second of the synthesised clips; espeak-ng keeps its own rate
# Vorbis quality: speech and the synthesised sounds stay clean at about 48 kbit/s mono, a tenth
# of the 16-bit samples' size.
QUALITY = "2"
TWO_PI = 2.0 * math.pi


def is_narration(name):
    return name.startswith("scene") or name == "kelto_eind"


def spoken_words(name, clip):
    """The clip's text, else "scene1_het_is_al_twee_uur" -> "het is al twee uur" (scene markers
    are not spoken)."""
    if clip.get("text"):
        return clip["text"]
    words = [w for w in name.split("_") if not re.fullmatch(r"scene\d*|\d+", w)]
    return " ".join(words)


# ---------------------------------------------------------------- a buffer of samples


class Track:
    """Samples in [-1, 1]; a looping track wraps what runs past its end to its start, so the
    loop has no seam."""

    def __init__(self, seconds, loop=False):
        self.samples = [0.0] * max(1, int(round(seconds * RATE)))
        self.loop = loop

    def add(self, at, sound, gain=1.0):
        start = int(at * RATE)
        n = len(self.samples)
        for i, value in enumerate(sound):
            j = start + i
            if j >= n:
                if not self.loop:
                    break
                j %= n
            self.samples[j] += value * gain

    def repeat_from(self, seconds):
        """Fills the rest of the track with copies of its first `seconds`."""
        period = int(seconds * RATE)
        for j in range(period, len(self.samples)):
            self.samples[j] = self.samples[j - period]


def envelope(n, attack, decay):
    """Rises over `attack` samples, then falls by e every `decay` samples."""
    return [min(1.0, i / attack if attack else 1.0) * math.exp(-max(0, i - attack) / decay) for i in range(n)]


def tone(frequency, seconds, partials=((1, 1.0),), decay=None, attack=0.005):
    n = int(seconds * RATE)
    env = envelope(n, int(attack * RATE), (decay or seconds) * RATE)
    out = [0.0] * n
    for multiple, level in partials:
        step = TWO_PI * frequency * multiple / RATE
        # Higher partials die sooner, as on a struck string.
        fade = 1.0 / (1.0 + 0.6 * (multiple - 1))
        for i in range(n):
            out[i] += level * math.sin(step * i) * env[i] ** (1.0 / fade)
    return out


def noise(rng, seconds, smoothing=1.0):
    """White noise through a one-pole low-pass: smoothing 1 is white, smaller is darker."""
    out = []
    state = 0.0
    for _ in range(int(seconds * RATE)):
        state += smoothing * (rng.uniform(-1.0, 1.0) - state)
        out.append(state)
    return out


def shaped(sound, env):
    return [s * e for s, e in zip(sound, env)]


def sweep(start, end, seconds, shape=math.sin):
    """A tone gliding exponentially from `start` to `end` Hz."""
    n = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        frequency = start * (end / start) ** (i / n)
        phase += TWO_PI * frequency / RATE
        out.append(shape(phase))
    return out


def saw(phase):
    return (phase / math.pi) % 2.0 - 1.0


def note(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


PIANO = ((1, 1.0), (2, 0.45), (3, 0.2), (4, 0.12), (5, 0.05))

# ---------------------------------------------------------------- the recipes


def clock_tick(rng, seconds):
    t = Track(seconds, loop=True)
    for k in range(int(seconds * 2)):
        pitch = 3200 if k % 2 == 0 else 2500  # tick, tock
        click = tone(pitch, 0.03, ((1, 0.6), (2.7, 0.3)), decay=0.006, attack=0.0005)
        t.add(k * 0.5, [c + 0.3 * n for c, n in zip(click, shaped(noise(rng, 0.03), envelope(960, 5, 100)))])
    return t


def heartbeat(bpm):
    def make(rng, seconds):
        t = Track(seconds, loop=True)
        beat = 60.0 / bpm
        for k in range(int(round(seconds / beat))):
            t.add(k * beat, tone(55, 0.16, ((1, 1.0), (2, 0.3)), decay=0.05, attack=0.01))
            t.add(k * beat + 0.28 * min(1.0, 70.0 / bpm) + 0.02, tone(48, 0.14, ((1, 0.7), (2, 0.2)), decay=0.04))
        return t
    return make


def breath_frantic(rng, seconds):
    t = Track(seconds, loop=True)
    cycle = seconds / 5
    for k in range(5):
        for offset, length, colour, level in ((0.0, 0.35, 0.35, 0.5), (0.4, 0.3, 0.2, 0.35)):
            n = int(length * RATE)
            env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
            t.add(k * cycle + offset, shaped(noise(rng, length, colour), env), level)
    return t


def vogels_fluiten(rng, seconds):
    t = Track(seconds, loop=True)
    for _ in range(14):
        at = rng.uniform(0.0, seconds)
        base = rng.uniform(2500, 4200)
        for k in range(rng.randint(2, 5)):
            length = rng.uniform(0.05, 0.12)
            chirp = sweep(base * rng.uniform(0.9, 1.1), base * rng.uniform(1.2, 1.6), length)
            n = len(chirp)
            t.add(at + k * (length + 0.04), shaped(chirp, [math.sin(math.pi * i / n) for i in range(n)]), 0.25)
    return t


def knock(rng):
    thud = tone(140, 0.12, ((1, 1.0), (2.3, 0.4)), decay=0.025, attack=0.001)
    click = shaped(noise(rng, 0.12, 0.6), envelope(3840, 10, 150))
    return [a + 0.4 * b for a, b in zip(thud, click)]


def kloppen_deur(rng, seconds):
    t = Track(seconds)
    for at in (0.1, 0.35, 0.6, 1.3, 1.55):
        t.add(at, knock(rng), 0.8)
    return t


def cel_deur_openen(rng, seconds):
    t = Track(seconds)
    n = int(1.8 * RATE)
    phase = 0.0
    creak = []
    for i in range(n):
        frequency = 180 + 120 * math.sin(TWO_PI * 0.7 * i / RATE) + 40 * math.sin(TWO_PI * 5.3 * i / RATE)
        phase += TWO_PI * frequency / RATE
        roughness = 0.5 + 0.5 * (1 if math.sin(TWO_PI * 23 * i / RATE) > 0 else 0)
        creak.append(saw(phase) * roughness * math.sin(math.pi * i / n))
    t.add(0.0, creak, 0.35)
    t.add(1.9, tone(420, 0.5, ((1, 0.6), (1.51, 0.4), (2.37, 0.3)), decay=0.12), 0.5)
    return t


def cel_deur_dichtslaan(rng, seconds):
    t = Track(seconds)
    t.add(0.05, shaped(noise(rng, 0.6, 0.5), envelope(int(0.6 * RATE), 20, 0.08 * RATE)), 0.9)
    t.add(0.05, tone(60, 1.2, ((1, 1.0), (2, 0.3)), decay=0.25), 0.8)
    t.add(0.05, tone(380, 1.6, ((1, 0.5), (1.63, 0.4), (2.41, 0.3), (3.1, 0.2)), decay=0.4), 0.4)
    return t


def cel_next_door(rng, seconds):
    t = Track(seconds, loop=True)
    murmur = noise(rng, seconds, 0.03)
    syllables = [0.5 + 0.5 * math.sin(TWO_PI * 4 * i / len(murmur)) for i in range(len(murmur))]
    t.add(0.0, shaped(murmur, syllables), 2.0)
    for at in (0.7, 0.95, 2.9):
        t.add(at, tone(90, 0.2, ((1, 1.0),), decay=0.05), 0.4)
    return t


def jingle(notes, step):
    out = Track(step * len(notes) + 1.0)
    for k, midi in enumerate(notes):
        out.add(k * step, tone(note(midi), 1.0, ((1, 1.0), (2, 0.3), (3, 0.15)), decay=0.3), 0.35)
    return out.samples


def tv_aan(rng, seconds):
    t = Track(seconds)
    t.add(0.0, shaped(noise(rng, 0.02), envelope(640, 2, 60)), 0.8)  # the switch
    n = int(1.4 * RATE)
    t.add(0.02, shaped(noise(rng, 1.4, 0.8), [min(1.0, i / (0.3 * RATE)) * (1 - i / n) for i in range(n)]), 0.25)
    t.add(0.5, jingle([76, 83], 0.2), 0.8)
    return t


def tv_news_item(rng, seconds):
    t = Track(seconds)
    t.add(0.0, jingle([72, 79, 84, 79, 88], 0.18), 0.9)
    # A newsreader's murmur: dark noise in syllables, under a faint hiss; 6 s repeated.
    start, period = 2.0, 6.0
    murmur = noise(rng, period, 0.06)
    words = [max(0.0, math.sin(TWO_PI * 3.1 * i / RATE)) * (0.6 + 0.4 * math.sin(TWO_PI * 0.45 * i / RATE))
             for i in range(len(murmur))]
    t.add(start, shaped(murmur, words), 1.6)
    t.add(start, noise(rng, period, 1.0), 0.03)
    first, block = int(start * RATE), int(period * RATE)
    for j in range(first + block, len(t.samples)):
        t.samples[j] = t.samples[j - block]
    return t


def time_warp(rng, seconds):
    t = Track(seconds)
    half = seconds / 2
    for detune in (1.0, 1.013):
        rise = sweep(80 * detune, 1800 * detune, half, saw)
        fall = sweep(1800 * detune, 60 * detune, half, saw)
        wave_ = rise + fall
        n = len(wave_)
        t.add(0.0, [s * math.sin(math.pi * i / n) for i, s in enumerate(wave_)], 0.18)
    return t


def drone(root, rumble):
    def make(rng, seconds):
        t = Track(seconds, loop=True)
        n = int(seconds * RATE)
        # Frequencies on the loop's grid (whole cycles per loop), so the loop is seamless.
        grid = 1.0 / seconds
        for multiple, level in ((1.0, 0.5), (1.5, 0.25), (2.0, 0.2), (1.0 + 2 * grid / root, 0.3)):
            frequency = round(root * multiple / grid) * grid
            step = TWO_PI * frequency / RATE
            t.add(0.0, [math.sin(step * i) for i in range(n)], level)
        dark = noise(rng, seconds, 0.01)
        t.add(0.0, dark, rumble)
        return t
    return make


def scream(rng, seconds):
    t = Track(seconds)
    n = int(2.2 * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        x = i / n
        frequency = 620 + 260 * math.sin(math.pi * x) + 25 * math.sin(TWO_PI * 6.5 * i / RATE)
        phase += TWO_PI * frequency / RATE
        voice = saw(phase) * 0.6 + math.sin(2 * phase) * 0.3 + math.sin(3 * phase) * 0.2
        out.append(voice * min(1.0, x * 20) * (1 - x) ** 0.7)
    t.add(0.05, out, 0.4)
    t.add(0.05, shaped(noise(rng, 2.2, 0.5), [(1 - i / n) for i in range(n)]), 0.08)
    return t


def piano(melody, chords, beat, phrase_seconds):
    def make(rng, seconds):
        t = Track(seconds)
        for k, midi in enumerate(melody):
            if midi:
                t.add(k * beat, tone(note(midi), beat * 3, PIANO, decay=beat * 1.2), 0.22)
        for k, chord in enumerate(chords):
            for midi in chord:
                t.add(k * beat * 4, tone(note(midi), beat * 5, PIANO, decay=beat * 2.5), 0.1)
        t.repeat_from(phrase_seconds)
        n = len(t.samples)
        fade = int(2.0 * RATE)
        for j in range(n - fade, n):
            t.samples[j] *= (n - j) / fade
        return t
    return make


def sell(rng, seconds):
    t = Track(seconds)
    t.add(0.0, tone(1320, 1.0, ((1, 1.0), (2.76, 0.3)), decay=0.25), 0.35)
    t.add(0.12, tone(1760, 1.4, ((1, 1.0), (2.76, 0.3)), decay=0.35), 0.35)
    return t


def soft_chime(rng, seconds):
    t = Track(seconds)
    t.add(0.0, tone(660, min(seconds, 1.5), ((1, 1.0), (2, 0.2)), decay=0.4), 0.3)
    return t


A_MINOR = [[45, 52, 57], [41, 48, 53], [48, 55, 60], [43, 50, 55]]
C_MAJOR = [[48, 55, 64], [45, 52, 60], [41, 48, 57], [43, 50, 59]]
RECIPES = {
    "clock_tick": clock_tick,
    "heartbeat_normal": heartbeat(60),
    "heartbeat_fast": heartbeat(120),
    "breath_frantic": breath_frantic,
    "vogels_fluiten": vogels_fluiten,
    "kloppen_deur": kloppen_deur,
    "cel_deur_openen": cel_deur_openen,
    "cel_deur_dichtslaan": cel_deur_dichtslaan,
    "cel_next_door": cel_next_door,
    "TV_aan": tv_aan,
    "TV_news_item": tv_news_item,
    "time_warp": time_warp,
    "monolith": drone(55.0, 0.6),
    "void1": drone(41.25, 1.2),
    "scream": scream,
    "piano_muziek": piano([69, 72, 76, 74, 72, 0, 71, 72, 69, 0, 64, 0, 65, 64, 62, 0], A_MINOR, 0.5, 8.0),
    "eindmuziek": piano([64, 0, 67, 0, 72, 71, 69, 0, 65, 0, 64, 62, 60, 0, 0, 0], C_MAJOR, 0.7, 11.2),
}


def recipe_of(name):
    if name.startswith("sell_"):
        return sell
    return RECIPES.get(name, soft_chime)


# ---------------------------------------------------------------- writing


def fitted(samples, rate, seconds):
    """Cut (with a short fade) or padded with silence to `seconds`."""
    n = int(round(seconds * rate))
    if len(samples) > n:
        samples = samples[:n]
        fade = min(n, int(0.05 * rate))
        for j in range(n - fade, n):
            samples[j] *= (n - j) / fade
    return samples + [0.0] * (n - len(samples))


# Peak levels, set by measuring the story's soundtrack (`ostmere play --audio-out F --loudness`):
# the programme near -16 LUFS with its true peak below -1 dBTP, the voice 10 LU above what
# sounds with it (the mixer lowers the rest while words sound), no effect more than 6 LU above
# the programme.
MUSIC = ("piano_muziek", "eindmuziek", "TV_news_item")
LOUD_EFFECTS = {"time_warp": 0.3, "scream": 0.45}


def peak_level(name, loop):
    if is_narration(name):
        return 0.72
    if name in MUSIC:
        return 0.67
    if name in LOUD_EFFECTS:
        return LOUD_EFFECTS[name]
    return 0.45 if loop else 0.5


def evened(samples, drive=2.0):
    """A soft limit on the voice's peaks, so that it carries over the room at the same peak."""
    peak = max(1e-9, max((abs(s) for s in samples), default=0.0))
    return [math.tanh(drive * s / peak) for s in samples]


def write_ogg(path, samples, rate, level):
    peak = max(1e-9, max((abs(s) for s in samples), default=0.0))
    frames = b"".join(struct.pack("<h", int(round(s / peak * level * 32767))) for s in samples)
    temporary = path + ".part"
    with tempfile.TemporaryDirectory() as folder:
        pcm = os.path.join(folder, "clip.wav")
        with wave.open(pcm, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(rate)
            out.writeframes(frames)
        # A fixed stream serial number keeps the file the same on every run.
        subprocess.run(["oggenc", "--quiet", "--quality", QUALITY, "--serial", "1",
                        "--output", temporary, pcm], check=True)
    os.replace(temporary, path)


def sounding_span(samples, rate):
    """Seconds from the first to past the last sample louder than a hundredth of the peak."""
    peak = max((abs(s) for s in samples), default=0.0)
    loud = [i for i, s in enumerate(samples) if abs(s) > peak / 100] or [0]
    return round(loud[0] / rate, 3), round((loud[-1] + 1) / rate, 3)


def spoken(words, seconds):
    with tempfile.TemporaryDirectory() as folder:
        raw = os.path.join(folder, "voice.wav")
        subprocess.run(["espeak-ng", "-v", "nl", "-s", "140", "-w", raw, words], check=True)
        with wave.open(raw, "rb") as source:
            rate = source.getframerate()
            data = source.readframes(source.getnframes())
    samples = [value / 32768.0 for (value,) in struct.iter_unpack("<h", data)]
    # Half a second of silence before the words, as a narrator takes a breath.
    samples = fitted([0.0] * (rate // 2) + evened(samples), rate, seconds)
    return samples, rate, sounding_span(samples, rate)


def key_of(name, clip):
    words = spoken_words(name, clip) if is_narration(name) else ""
    level = peak_level(name, clip.get("loop", False))
    text = json.dumps([VERSION, name, clip["length"], clip.get("loop", False), words, level])
    return hashlib.sha256(text.encode()).hexdigest()


def make(name, clip, path):
    """Writes the clip's sound; returns the span of its words, or None when it does not speak."""
    seconds = float(clip["length"])
    span = None
    if is_narration(name):
        samples, rate, (start, end) = spoken(spoken_words(name, clip), seconds)
        span = {"from": start, "to": end}
    else:
        seed = int(hashlib.sha256(name.encode()).hexdigest()[:8], 16)
        samples, rate = fitted(recipe_of(name)(random.Random(seed), seconds).samples, RATE, seconds), RATE
    write_ogg(path, samples, rate, peak_level(name, clip.get("loop", False)))
    return span


def read_json(path):
    try:
        with open(path) as source:
            return json.load(source)
    except (OSError, ValueError):
        return {}


def write_json(path, value):
    with open(path + ".part", "w") as sink:
        json.dump(value, sink, indent=1, sort_keys=True)
    os.replace(path + ".part", path)


def read_catalogue(path):
    with open(path) as source:
        text = re.sub(r"^\s*//.*$", "", source.read(), flags=re.M)
    return json.loads(text).get("clips", {})


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[-1])
    clips = read_catalogue(sys.argv[1])
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    manifest_path = os.path.join(out, "sounds.json")
    spans_path = os.path.join(out, "spoken.json")
    manifest = read_json(manifest_path)
    stored_spans = read_json(spans_path)
    spans = {name: span for name, span in stored_spans.items() if name in clips}
    made = []
    for name, clip in sorted(clips.items()):
        path = os.path.join(out, name + ".ogg")
        # The WAV files of earlier versions of this generator.
        if os.path.exists(os.path.join(out, name + ".wav")):
            os.remove(os.path.join(out, name + ".wav"))
        key = key_of(name, clip)
        known = name in spans or not is_narration(name)
        if manifest.get(name) == key and os.path.exists(path) and known:
            continue
        span = make(name, clip, path)
        if span:
            spans[name] = span
        manifest[name] = key
        made.append(name)
        # The spans first: a clip whose key is stored is not made again.
        write_json(spans_path, spans)
        write_json(manifest_path, manifest)
    if spans != stored_spans:
        write_json(spans_path, spans)
    print("sounds: made %d of %d clips in %s" % (len(made), len(clips), out))


if __name__ == "__main__":
    main()
