#!/usr/bin/env python3
"""Synthesises the shell's two sound effects as small mono WAV files.

    python3 assets/src/sounds/make_sounds.py      # writes assets/sounds/*.wav

Standard library only; the output is deterministic, so re-running it gives
byte-identical files.
  press_button  a short soft "pop": a sine blip sliding up, 70 ms
  game_over     three falling notes with a gentle decay, about 1.1 s
"""
import math
import os
import struct
import wave

RATE = 22050
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sounds")


def envelope(t, attack, length):
    """Linear attack, exponential release, zero at the end."""
    if t < attack:
        return t / attack
    tail = (t - attack) / max(length - attack, 1e-6)
    return math.exp(-5.0 * tail) * (1.0 - tail)


def tone(freq_from, freq_to, seconds, volume, attack=0.004, harmonics=(1.0, 0.25)):
    samples = []
    phase = 0.0
    count = int(RATE * seconds)
    for i in range(count):
        t = i / RATE
        freq = freq_from + (freq_to - freq_from) * (i / count)
        phase += 2.0 * math.pi * freq / RATE
        value = sum(a * math.sin(phase * (n + 1)) for n, a in enumerate(harmonics))
        samples.append(value * volume * envelope(t, attack, seconds))
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(name, samples):
    path = os.path.join(OUT_DIR, name + ".wav")
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.9 / peak)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples))
    print("wrote", os.path.normpath(path))


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    write("press_button", tone(520.0, 880.0, 0.07, 0.8, harmonics=(1.0, 0.3, 0.1)))
    notes = []
    for freq in (523.25, 440.0, 349.23):  # C5, A4, F4
        notes += tone(freq, freq * 0.99, 0.26, 0.7, attack=0.01, harmonics=(1.0, 0.4, 0.15))
        notes += silence(0.03)
    notes += tone(261.63, 255.0, 0.5, 0.7, attack=0.01, harmonics=(1.0, 0.4, 0.15))  # C4, held
    write("game_over", notes)


if __name__ == "__main__":
    main()
