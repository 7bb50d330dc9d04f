"""The six sounds, synthesised: mono, 16-bit PCM, 44100 Hz.

Everything is plain arithmetic on lists of floats; noise comes from the
project's own seeded generator, so the bytes are the same on every run.
"""

import io
import math
import struct
import wave

from .prng import XorShift32

RATE = 44100
TAU = 2.0 * math.pi


def seconds(t):
    return int(round(t * RATE))


def to_wav_bytes(samples, peak=0.85):
    """Normalise to `peak` of full scale and pack as a mono 16-bit WAV."""
    top = max(1e-9, max(abs(v) for v in samples))
    k = peak * 32767.0 / top
    pcm = struct.pack("<%dh" % len(samples),
                      *[max(-32767, min(32767, int(round(v * k)))) for v in samples])
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)
    return out.getvalue()


# ---------------------------------------------------------------- building blocks

def lowpass(samples, cutoff):
    """One-pole low-pass filter."""
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    out = []
    for v in samples:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [v - l for v, l in zip(samples, low)]


def noise(n, seed):
    rng = XorShift32(seed)
    return [rng.random() * 2.0 - 1.0 for _ in range(n)]


def add(buf, start, part, gain=1.0):
    for i, v in enumerate(part):
        j = start + i
        if 0 <= j < len(buf):
            buf[j] += v * gain


def ping(n, freqs, decay, amps=None):
    """A struck resonator: a few decaying sines (a click, a knock, a bell)."""
    amps = amps or [1.0] * len(freqs)
    out = [0.0] * n
    for f, a in zip(freqs, amps):
        w = TAU * f / RATE
        d = math.exp(-1.0 / (decay * RATE))
        e = a
        for i in range(n):
            out[i] += e * math.sin(w * i)
            e *= d
    return out


def fade_out_end(buf, length):
    """Ramps the last `length` samples down to silence."""
    n = len(buf)
    for i in range(length):
        buf[n - 1 - i] *= i / length


def envelope(n, attack, decay):
    """Fast rise, exponential fall (times in seconds)."""
    na = max(1, seconds(attack))
    out = []
    for i in range(n):
        if i < na:
            out.append(i / na)
        else:
            out.append(math.exp(-(i - na) / (decay * RATE)))
    return out


# ---------------------------------------------------------------- effects

def footstep(seed, body_hz, grit_hz, scuff_at):
    """A boot on stone: a dull heel thud, gritty noise, then a lighter toe."""
    n = seconds(0.22)
    out = [0.0] * n
    grit = lowpass(highpass(noise(n, seed), 180), grit_hz)
    env = envelope(n, 0.002, 0.022)
    for i in range(n):
        out[i] += grit[i] * env[i] * 1.0
    # heel thud with a small downward pitch bend
    phase = 0.0
    for i in range(seconds(0.09)):
        t = i / RATE
        f = body_hz * (1.0 - 0.35 * t / 0.09)
        phase += TAU * f / RATE
        out[i] += 0.9 * math.sin(phase) * math.exp(-t / 0.025) * min(1.0, t / 0.002)
    # toe scuff
    start = seconds(scuff_at)
    toe = lowpass(highpass(noise(n - start, seed + 1), 400), grit_hz * 1.3)
    tenv = envelope(n - start, 0.004, 0.018)
    for i in range(n - start):
        out[start + i] += 0.45 * toe[i] * tenv[i]
    fade_out_end(out, seconds(0.02))
    return out


def latch_click(seed, scale=1.0):
    n = seconds(0.05)
    body = ping(n, [2350 * scale, 3900 * scale, 6100 * scale], 0.006, [1.0, 0.6, 0.3])
    tick = highpass(noise(n, seed), 2000)
    env = envelope(n, 0.0005, 0.004)
    return [b * 0.7 + t * e * 0.8 for b, t, e in zip(body, tick, env)]


def creak(duration, seed, rate_lo, rate_hi, shape_power=1.0):
    """A hinge creak: a stick-slip train of tiny knocks whose rate glides."""
    rng = XorShift32(seed)
    n = seconds(duration)
    out = [0.0] * n
    grain = ping(seconds(0.012), [620, 1130, 1710], 0.0035, [1.0, 0.7, 0.35])
    t = 0.0
    while t < duration:
        x = t / duration
        rate = rate_lo + (rate_hi - rate_lo) * math.sin(math.pi * x) ** shape_power
        rate *= 1.0 + 0.06 * (rng.random() - 0.5)
        amp = math.sin(math.pi * x) ** 0.6 * (0.7 + 0.3 * rng.random())
        add(out, seconds(t), grain, amp)
        t += 1.0 / rate
    return lowpass(out, 3500)


def thud(duration, seed, hz=68.0):
    n = seconds(duration)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = hz * (1.0 + 0.6 * math.exp(-t / 0.02))
        phase += TAU * f / RATE
        out[i] = math.sin(phase) * math.exp(-t / 0.12) * min(1.0, t / 0.002)
    knock = lowpass(noise(n, seed), 900)
    env = envelope(n, 0.001, 0.05)
    return [o + 0.8 * k * e for o, k, e in zip(out, knock, env)]


def open_door():
    n = seconds(0.95)
    out = [0.0] * n
    add(out, 0, latch_click(31), 0.55)
    add(out, seconds(0.06), latch_click(32, 0.85), 0.35)
    add(out, seconds(0.14), creak(0.78, 33, 38.0, 150.0), 0.9)
    return out


def close_door():
    n = seconds(0.8)
    out = [0.0] * n
    add(out, 0, creak(0.34, 41, 60.0, 130.0, 0.7), 0.6)
    add(out, seconds(0.34), thud(0.45, 42), 1.0)
    add(out, seconds(0.355), latch_click(43, 0.9), 0.6)
    fade_out_end(out, seconds(0.05))
    return out


def door_knob():
    """The knob turning: a springy rattle ending in a small metal click."""
    n = seconds(0.16)
    out = [0.0] * n
    add(out, 0, ping(seconds(0.03), [1800, 2900], 0.004, [0.5, 0.3]), 0.6)
    add(out, seconds(0.05), latch_click(51, 1.1), 0.9)
    add(out, seconds(0.075), latch_click(52, 1.25), 0.5)
    fade_out_end(out, seconds(0.02))
    return out


# ---------------------------------------------------------------- title tune

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'A4', 'C#5', 'Bb3' -> MIDI note number."""
    n = NOTE_INDEX[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        n += 1
        rest = rest[1:]
    elif rest[0] == "b":
        n -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + n


def freq(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


BPM = 120
BEATS_PER_BAR = 3
BEAT = 60.0 / BPM

# D minor, eight bars of 3/4: (chord root, quality)
CHORDS = [("D3", "m"), ("Bb2", ""), ("G2", "m"), ("A2", "7"),
          ("D3", "m"), ("F2", ""), ("G2", "m"), ("A2", "7")]

MELODY = [  # (note, beats); None is a rest
    [("A4", 1.5), ("D5", 0.5), ("F5", 1)],
    [("F5", 1.5), ("E5", 0.5), ("D5", 1)],
    [("D5", 1.5), ("C5", 0.5), ("Bb4", 1)],
    [("C#5", 1.5), ("D5", 0.5), ("E5", 1)],
    [("A4", 1.5), ("D5", 0.5), ("F5", 1)],
    [("A5", 2), ("G5", 0.5), ("F5", 0.5)],
    [("G5", 1), ("F5", 1), ("D5", 1)],
    [("E5", 1.5), ("C#5", 0.5), ("A4", 1)],
]


def chord_tones(root, quality):
    r = midi(root)
    third = 3 if quality == "m" else 4
    tones = [r, r + third, r + 7]
    if quality == "7":
        tones.append(r + 10)
    return tones


def add_wrapped(buf, start, part, gain):
    """Mix into a looping buffer: a tail that runs past the end sounds at the
    start, so the tune joins itself without a seam."""
    n = len(buf)
    for i, v in enumerate(part):
        buf[(start + i) % n] += v * gain


def harp(f, length):
    """A plucked string: bright attack, higher partials die first."""
    n = seconds(length)
    out = [0.0] * n
    for k, a in ((1, 1.0), (2, 0.45), (3, 0.22), (4, 0.1)):
        w = TAU * f * k / RATE
        d = math.exp(-(1.8 + 1.6 * k) / RATE)
        e = a
        for i in range(n):
            out[i] += e * math.sin(w * i)
            e *= d
    att = seconds(0.004)
    for i in range(att):
        out[i] *= i / att
    fade_out_end(out, seconds(0.08))
    return out


def lead(f, length):
    """A soft flute-like voice with a delayed, gentle vibrato."""
    n = seconds(length + 0.25)
    hold = seconds(length)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        vib = 1.0 + 0.004 * math.sin(TAU * 5.2 * t) * min(1.0, max(0.0, (t - 0.18) / 0.25))
        phase += TAU * f * vib / RATE
        v = math.sin(phase) + 0.18 * math.sin(2 * phase) + 0.06 * math.sin(3 * phase)
        if i < seconds(0.035):
            env = i / seconds(0.035)
        elif i < hold:
            env = 1.0 - 0.25 * (i - seconds(0.035)) / max(1, hold)
        else:
            env = 0.75 * math.exp(-(i - hold) / (0.07 * RATE))
        out.append(v * env)
    return out


def pad(tones, length):
    """Slow-swelling sustained chord, two slightly detuned sines per note."""
    n = seconds(length + 0.6)
    out = [0.0] * n
    for m in tones:
        f = freq(m)
        for det in (0.997, 1.003):
            w = TAU * f * det / RATE
            for i in range(n):
                out[i] += math.sin(w * i)
    att, hold = seconds(0.5), seconds(length)
    for i in range(n):
        if i < att:
            g = i / att
        elif i < hold:
            g = 1.0
        else:
            g = math.exp(-(i - hold) / (0.2 * RATE))
        out[i] *= g / len(tones)
    return out


def bell(f, length):
    """A small glockenspiel strike: inharmonic partials, quick decay."""
    return ping(seconds(length), [f, f * 2.76, f * 5.4], 0.25, [1.0, 0.35, 0.12])


def bass(f, length):
    n = seconds(length)
    out = []
    for i in range(n):
        t = i / RATE
        v = math.sin(TAU * f * t) + 0.3 * math.sin(TAU * 2 * f * t)
        env = min(1.0, t / 0.015) * (0.6 + 0.4 * math.exp(-t / 0.4))
        if i > n - seconds(0.1):
            env *= (n - i) / seconds(0.1)
        out.append(v * env)
    return out


def title_tune():
    bar = seconds(BEAT * BEATS_PER_BAR)
    total = bar * len(CHORDS)
    dry = [0.0] * total        # parts sent to the echo
    mix = [0.0] * total
    eighth = seconds(BEAT / 2)
    for b, (root, quality) in enumerate(CHORDS):
        start = b * bar
        tones = chord_tones(root, quality)
        r = tones[0]
        # harp arpeggio one octave up: root, fifth, octave, tenth, octave, fifth
        arp = [r + 12, r + 19, r + 24, tones[1] + 24, r + 24, r + 19]
        for k, m in enumerate(arp):
            add_wrapped(dry, start + k * eighth, harp(freq(m), 1.4), 0.22)
        add_wrapped(mix, start, bass(freq(r), BEAT * BEATS_PER_BAR), 0.32)
        add_wrapped(mix, start, pad([t + 12 for t in tones[:3]], BEAT * BEATS_PER_BAR), 0.16)
        add_wrapped(dry, start, bell(freq(midi(MELODY[b][0][0]) + 12), 1.2), 0.07)
        t = 0.0
        for note, beats in MELODY[b]:
            add_wrapped(dry, start + seconds(t * BEAT), lead(freq(midi(note)), beats * BEAT * 0.92), 0.30)
            t += beats
    # echo: a dotted-eighth delay, repeats wrap round the loop too
    delay = seconds(BEAT * 0.75)
    out = [0.0] * total
    for i in range(total):
        v = dry[i] + mix[i]
        g = 0.34
        for k in range(1, 4):
            v += g * dry[(i - k * delay) % total]
            g *= 0.45
        out[i] = v
    return out


def build_all():
    """File name -> WAV bytes, for every sound of the game."""
    return {
        "title.wav": to_wav_bytes(title_tune(), 0.8),
        "footStep.wav": to_wav_bytes(footstep(11, 120.0, 1600.0, 0.055), 0.5),
        "footStep2.wav": to_wav_bytes(footstep(21, 105.0, 1300.0, 0.06), 0.5),
        "openDoor.wav": to_wav_bytes(open_door(), 0.8),
        "closeDoor.wav": to_wav_bytes(close_door(), 0.85),
        "doanobu.wav": to_wav_bytes(door_knob(), 0.7),
    }
