#!/usr/bin/env python3
"""Synthesizes the game's own victory fanfare, victory.wav (16-bit PCM, mono, 22050 Hz).

A rising C major arpeggio in brassy tones, then a held chord with a little vibrato.
The output is deterministic; run it again after changing the notes and commit the WAV.
"""

import math
import struct
import sys
import wave

RATE = 22050


def note(freq, start, length, notes, volume=1.0):
    notes.append((freq, start, length, volume))


def tone(freq, t, length):
    # A brass-like voice: a few harmonics falling off, a quick attack and a soft release.
    attack = 0.015
    release = min(0.12, length / 3)
    if t < attack:
        env = t / attack
    elif t > length - release:
        env = max(0.0, (length - t) / release)
    else:
        env = 1.0 - 0.25 * (t - attack) / max(length, 1e-6)
    vibrato = 1.0 + 0.004 * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t / 0.3)
    phase = 2 * math.pi * freq * vibrato * t
    voice = (math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase)
             + 0.15 * math.sin(4 * phase) + 0.08 * math.sin(5 * phase))
    return env * voice / 2.03


def main(path):
    c5, e5, g5, c6, e6, g4 = 523.25, 659.25, 783.99, 1046.50, 1318.51, 392.00
    notes = []
    beat = 0.11
    for i, f in enumerate((g4, c5, e5, g5)):
        note(f, i * beat, beat * 0.95, notes)
    note(c6, 4 * beat, beat * 1.6, notes)
    note(g5, 5.6 * beat, beat * 0.9, notes)
    chord_start = 6.6 * beat
    for f, v in ((c5, 0.6), (e5, 0.55), (g5, 0.55), (c6, 0.7), (e6, 0.3)):
        note(f, chord_start, 0.9, notes, v)

    total = max(s + l for _, s, l, _ in notes) + 0.05
    frames = int(total * RATE)
    samples = [0.0] * frames
    for freq, start, length, volume in notes:
        first = int(start * RATE)
        for n in range(int(length * RATE)):
            if first + n < frames:
                samples[first + n] += volume * tone(freq, n / RATE, length)

    peak = max(abs(s) for s in samples) or 1.0
    scale = 0.8 * 32767 / peak
    data = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "victory.wav")
