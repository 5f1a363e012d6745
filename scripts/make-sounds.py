#!/usr/bin/env python3
"""Builds every sound and music loop of the game into assets/sounds/ (mono 16-bit WAV).

Plain synthesis with the standard library only, seeded, so a rebuild gives the same bytes.
Effects are peak-normalised a little under full scale; music loops are mixed to about
-18 dBFS RMS so effects sit above them, and are rendered circularly (note tails past the end
wrap to the start), so their loop point is seamless.

    python3 scripts/make-sounds.py            # all sounds, plus assets/sounds/README.md
    python3 scripts/make-sounds.py pop1 Coin1 # only these
"""
import math
import os
import random
import struct
import sys
import wave

SR = 22050
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
TAU = 2 * math.pi


def n(seconds):
    return int(round(seconds * SR))


def zeros(seconds):
    return [0.0] * n(seconds)


def mix(dst, src, at=0.0, gain=1.0, wrap=False):
    """Adds src into dst starting at `at` seconds; with wrap, what overhangs goes to the start."""
    start = n(at)
    size = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= size:
            if not wrap:
                break
            j %= size
        dst[j] += v * gain
    return dst


def scale(x, g):
    return [v * g for v in x]


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def rms(x):
    return math.sqrt(sum(v * v for v in x) / max(1, len(x)))


def db(v):
    return 10 ** (v / 20)


def fade(x, fade_in=0.002, fade_out=0.01):
    """Short ramps at both ends so nothing starts or stops with a click."""
    a, b = n(fade_in), n(fade_out)
    size = len(x)
    for i in range(min(a, size)):
        x[i] *= i / a
    for i in range(min(b, size)):
        x[size - 1 - i] *= i / b
    return x


# ---- sources ---------------------------------------------------------------------------

def osc(dur, f0, f1=None, shape="sine", glide="exp", harmonics=8, vibrato=0.0, vib_rate=5.5,
        phase=0.0):
    """An oscillator gliding from f0 to f1 over `dur`. Square and saw are built from a few
    harmonics (kept under Nyquist) so they stay soft-edged at this sample rate."""
    f1 = f0 if f1 is None else f1
    count = n(dur)
    out = [0.0] * count
    ph = phase
    if shape == "sine":
        parts = [(1, 1.0)]
    elif shape == "square":
        parts = [(k, 1.0 / k) for k in range(1, 2 * harmonics, 2)]
    elif shape == "saw":
        parts = [(k, 1.0 / k) for k in range(1, harmonics + 1)]
    elif shape == "tri":
        parts = [(k, (1.0 if (k // 2) % 2 == 0 else -1.0) / (k * k)) for k in range(1, 2 * harmonics, 2)]
    else:
        raise ValueError(shape)
    for i in range(count):
        t = i / max(1, count - 1)
        if glide == "exp" and f0 > 0 and f1 > 0:
            f = f0 * (f1 / f0) ** t
        else:
            f = f0 + (f1 - f0) * t
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * vib_rate * i / SR)
        ph += TAU * f / SR
        v = 0.0
        for k, a in parts:
            if k * f < SR * 0.45:
                v += a * math.sin(k * ph)
        out[i] = v
    return out


def noise(dur, rnd):
    return [rnd.uniform(-1.0, 1.0) for _ in range(n(dur))]


def env(x, attack=0.003, decay=0.2, hold=0.0):
    """Linear attack, optional hold, then exponential decay (time constant `decay`)."""
    a, h = max(1, n(attack)), n(hold)
    for i in range(len(x)):
        if i < a:
            g = i / a
        elif i < a + h:
            g = 1.0
        else:
            g = math.exp(-(i - a - h) / (decay * SR))
        x[i] *= g
    return x


def adsr(x, a=0.01, d=0.1, s=0.7, r=0.1):
    size = len(x)
    A, D, R = max(1, n(a)), max(1, n(d)), max(1, n(r))
    for i in range(size):
        if i < A:
            g = i / A
        elif i < A + D:
            g = 1 - (1 - s) * (i - A) / D
        else:
            g = s
        if i > size - R:
            g *= max(0.0, (size - i) / R)
        x[i] *= g
    return x


def lowpass(x, cutoff):
    a = 1 - math.exp(-TAU * cutoff / SR)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, lp)]


def bandpass(x, center, q=2.0):
    """RBJ band-pass biquad (constant peak gain)."""
    w = TAU * center / SR
    alpha = math.sin(w) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
    b0, b2, a1, a2 = b0 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for v in x:
        y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out.append(y)
    return out


def string_note(freq, dur, partials, decay=1.0, detune_cents=2.5, inharm=0.0003, rnd=None,
                hammer=0.25, bright_decay=0.7):
    """A struck string: decaying partials on two slightly detuned strings (the shimmer of a
    santur's paired strings) and a short hammer knock."""
    count = n(dur)
    out = [0.0] * count
    for string, cents in enumerate((-detune_cents, detune_cents)):
        f = freq * 2 ** (cents / 1200)
        for k, amp in enumerate(partials, start=1):
            fk = k * f * math.sqrt(1 + inharm * k * k)
            if fk >= SR * 0.45:
                break
            tau = decay / (k ** bright_decay)
            step = complex(math.cos(TAU * fk / SR), math.sin(TAU * fk / SR))
            damp = math.exp(-1 / (tau * SR))
            z = complex(0, amp * 0.5) * complex(math.cos(string * 0.7 * k), math.sin(string * 0.7 * k))
            rot = step * damp
            for i in range(count):
                out[i] += z.imag
                z *= rot
    if rnd is not None and hammer:
        knock = lowpass(env(noise(0.012, rnd), 0.0005, 0.003), 3500)
        mix(out, knock, 0, hammer)
    return fade(out, 0.0008, 0.02)


SANTUR = [1.0, 0.55, 0.38, 0.25, 0.16, 0.1, 0.06]
BASS = [1.0, 0.6, 0.3, 0.15]
BELL = [1.0, 0.0, 0.4, 0.0, 0.25]


def santur(freq, dur, vel=1.0, rnd=None):
    return scale(string_note(freq, dur, SANTUR, decay=0.9, rnd=rnd, hammer=0.3), vel)


def pluck_bass(freq, dur, vel=1.0, rnd=None):
    return scale(string_note(freq, dur, BASS, decay=0.35, detune_cents=1.0, rnd=rnd, hammer=0.15), vel)


def bell(freq, dur, vel=1.0, decay=0.35):
    """A bright chime: a sine with inharmonic overtones that die faster."""
    count = n(dur)
    out = [0.0] * count
    for ratio, amp, tau in ((1.0, 1.0, decay), (2.76, 0.45, decay * 0.45), (5.4, 0.25, decay * 0.25),
                            (8.93, 0.12, decay * 0.15)):
        f = freq * ratio
        if f >= SR * 0.45:
            continue
        for i in range(count):
            out[i] += amp * math.sin(TAU * f * i / SR) * math.exp(-i / (tau * SR))
    return fade(env(out, 0.001, 10.0), 0.001, 0.02)


def brass(freq, dur, vel=1.0, glide_to=None, vibrato=0.006, cutoff=2200):
    x = osc(dur, freq, glide_to, "saw", harmonics=10, vibrato=vibrato, vib_rate=5.0)
    x = lowpass(lowpass(x, cutoff), cutoff)
    return scale(adsr(x, 0.03, 0.12, 0.75, min(0.12, dur * 0.4)), vel)


# ---- drums -----------------------------------------------------------------------------

def thump(f0=140, f1=50, dur=0.3, decay=0.12):
    return env(osc(dur, f0, f1, "sine"), 0.001, decay)


def tombak_tom(rnd, vel=1.0):
    """The deep centre stroke of a goblet drum."""
    body = env(osc(0.35, 190, 95, "sine"), 0.001, 0.14)
    skin = env(bandpass(noise(0.05, rnd), 900, 1.5), 0.0005, 0.012)
    return scale(mix(body, skin, 0, 0.5), vel)


def tombak_bak(rnd, vel=1.0):
    """The bright rim stroke."""
    crack = env(bandpass(noise(0.08, rnd), 2800, 1.2), 0.0003, 0.018)
    ping = env(osc(0.08, 520, 470, "sine"), 0.0005, 0.03)
    return scale(mix(crack, ping, 0, 0.5), vel)


def daf(rnd, vel=1.0, jingle=0.5):
    """Frame drum: a low boom with the rattle of its rings."""
    boom = env(osc(0.4, 110, 60, "sine"), 0.001, 0.16)
    rings = highpass(noise(0.22, rnd), 5000)
    for i in range(len(rings)):
        rings[i] *= math.exp(-i / (0.06 * SR)) * (0.6 + 0.4 * math.sin(TAU * 37 * i / SR))
    return scale(mix(boom, rings, 0.004, jingle), vel)


def shaker(rnd, vel=0.3, dur=0.05):
    return scale(env(highpass(noise(dur, rnd), 6000), 0.004, dur * 0.3), vel)


# ---- Persian modes ---------------------------------------------------------------------
# Cents above the tonic; 150 and 850 are the koron (quarter-flat) steps.
SHUR = [0, 150, 300, 500, 700, 800, 1000]
CHAHARGAH = [0, 150, 400, 500, 700, 850, 1100]
ESFAHAN = [0, 200, 300, 500, 700, 850, 1100]
MAHUR = [0, 200, 400, 500, 700, 900, 1100]


def degree(tonic, mode, step):
    octave, i = divmod(step, len(mode))
    return tonic * 2 ** ((mode[i] + 1200 * octave) / 1200)


# ---- output ----------------------------------------------------------------------------

def finish_effect(x, peak_db=-1.0, rms_cap_db=-14.0):
    """Peak-normalise; sustained tones (beeps, whistles) are held down to an RMS cap so
    they do not jump out louder than the punchy ones."""
    fade(x, 0.001, 0.01)
    p = peak(x)
    if p <= 0:
        return x
    x = scale(x, db(peak_db) / p)
    level = rms(x)
    return scale(x, db(rms_cap_db) / level) if level > db(rms_cap_db) else x


def finish_loop(x, rms_db=-18.0, ceiling_db=-1.0):
    """Level a loop by RMS; a soft knee keeps rare peaks under the ceiling."""
    mean = sum(x) / len(x)
    x = [v - mean for v in x]
    x = scale(x, db(rms_db) / rms(x))
    ceiling = db(ceiling_db)
    knee = ceiling * 0.7
    out = []
    for v in x:
        a = abs(v)
        if a > knee:
            a = knee + (ceiling - knee) * math.tanh((a - knee) / (ceiling - knee))
            v = math.copysign(a, v)
        out.append(v)
    return out


def write_wav(name, x):
    path = os.path.join(OUT_DIR, name + ".wav")
    frames = bytearray()
    for v in x:
        frames += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(bytes(frames))
    return path


def seed_for(name):
    # str hash() is salted per run; this is not.
    return sum((i + 1) * ord(c) for i, c in enumerate(name))


# ---- UI ----------------------------------------------------------------------------------

def s_click15(r):
    tick = env(osc(0.04, 2400, 1800, "sine"), 0.0003, 0.006)
    snap = env(highpass(noise(0.02, r), 2500), 0.0002, 0.003)
    return finish_effect(mix(tick, snap, 0, 0.6), -3)


def s_button32(r):
    body = env(osc(0.09, 520, 300, "tri"), 0.0008, 0.02)
    snap = env(bandpass(noise(0.03, r), 3000, 1.0), 0.0003, 0.005)
    return finish_effect(mix(body, snap, 0, 0.5), -3)


def s_btn1(r):
    pop = env(osc(0.1, 380, 760, "sine"), 0.001, 0.025)
    snap = env(bandpass(noise(0.02, r), 2200, 1.5), 0.0003, 0.004)
    return finish_effect(mix(pop, snap, 0, 0.4), -3)


def s_button8(r):
    blip = env(osc(0.08, 1250, 1650, "tri"), 0.001, 0.02)
    return finish_effect(mix(blip, env(osc(0.06, 2500, 3300, "sine"), 0.001, 0.012), 0, 0.3), -5)


def s_pop(f0, f1, dur):
    def make(r):
        body = env(osc(dur, f0, f1, "sine"), 0.0008, dur * 0.3)
        body = mix(body, env(osc(dur, f0 * 2, f1 * 2, "sine"), 0.0005, dur * 0.15), 0, 0.25)
        return finish_effect(body, -3)
    return make


def s_beep05(r):
    return finish_effect(adsr(osc(0.16, 880, shape="square", harmonics=5), 0.004, 0.03, 0.8, 0.03), -5)


def s_floorbutton(r):
    knock = env(osc(0.12, 330, 240, "sine"), 0.0008, 0.03)
    chirp = env(osc(0.09, 900, 1400, "tri"), 0.003, 0.03)
    wood = env(bandpass(noise(0.03, r), 1500, 3.0), 0.0003, 0.006)
    x = mix(mix(knock, wood, 0, 0.6), chirp, 0.02, 0.45)
    return finish_effect(x, -3)


def s_queue(r):
    x = zeros(0.75)
    mix(x, bell(784, 0.5, decay=0.3), 0.0, 0.8)        # G5
    mix(x, bell(1046.5, 0.55, decay=0.35), 0.12, 1.0)  # C6
    swish = bandpass(noise(0.3, r), 2500, 0.7)
    swish = [v * math.sin(math.pi * i / len(swish)) ** 2 for i, v in enumerate(swish)]
    mix(x, swish, 0.0, 0.25)
    return finish_effect(x, -3)


# ---- rewards -----------------------------------------------------------------------------

def s_coin1(r):
    x = zeros(0.5)
    mix(x, bell(1975.5, 0.1, decay=0.06), 0, 0.8)   # B6
    mix(x, bell(2637.0, 0.42, decay=0.16), 0.07, 1.0)  # E7
    return finish_effect(x, -2)


def s_coins(r):
    x = zeros(0.9)
    notes = [1975.5, 2349.3, 2637.0, 3136.0, 2637.0, 3520.0]
    for i, f in enumerate(notes):
        mix(x, bell(f * 2 ** (r.uniform(-0.2, 0.2) / 12), 0.35, decay=0.09), i * 0.07 + r.uniform(0, 0.015),
            r.uniform(0.6, 1.0))
    return finish_effect(x, -2)


def sparkle(dur, r, count=12, lo=2500, hi=5200, rise=True):
    x = zeros(dur + 0.25)
    for i in range(count):
        t = (i / count) * dur
        f = lo + (hi - lo) * ((i / count) if rise else r.random())
        mix(x, bell(f * r.uniform(0.97, 1.03), 0.25, decay=0.06), t, r.uniform(0.35, 0.8))
    return x


def s_gem(r):
    x = sparkle(0.45, r, count=9, lo=2800, hi=5600)
    mix(x, bell(1568, 0.6, decay=0.25), 0, 0.5)  # G6 under the glitter
    return finish_effect(x, -2)


def s_you_win1(r):
    # A quick rising arpeggio (C E G C) with a glitter tail: a purchase or prize.
    x = zeros(1.0)
    for i, f in enumerate([523.25, 659.25, 783.99, 1046.5]):
        mix(x, bell(f, 0.6, decay=0.25), i * 0.08, 0.8)
        mix(x, brass(f, 0.16, 0.35, cutoff=3000), i * 0.08, 1.0)
    mix(x, sparkle(0.4, r, count=8, lo=3000, hi=5000), 0.32, 0.45)
    return finish_effect(x, -1.5)


def s_you_win5(r):
    # The battle victory fanfare: pickup notes, then a held major chord over a drum hit.
    x = zeros(2.3)
    line = [(392.0, 0.0, 0.12), (392.0, 0.14, 0.12), (392.0, 0.28, 0.12), (523.25, 0.42, 0.5),
            (466.16, 0.95, 0.14), (523.25, 1.1, 1.0)]
    for f, t, d in line:
        mix(x, brass(f, d, 0.9), t, 0.6)
        mix(x, brass(f * 1.5, d, 0.5), t, 0.3)
    for f in (261.63, 329.63, 392.0):
        mix(x, brass(f, 1.0, 0.5, cutoff=1500), 1.1, 0.35)
    mix(x, daf(r, 1.0), 0.42, 0.6)
    mix(x, daf(r, 1.0), 1.1, 0.8)
    mix(x, sparkle(0.6, r, count=10), 1.15, 0.35)
    return finish_effect(x, -1)


def s_win3(r):
    # A power fires: a bright upward sweep with glitter.
    x = zeros(0.85)
    sweep = adsr(osc(0.45, 600, 2400, "tri", vibrato=0.02, vib_rate=18), 0.01, 0.2, 0.6, 0.15)
    mix(x, sweep, 0, 0.6)
    mix(x, sparkle(0.45, r, count=10, lo=2500, hi=6000), 0.1, 0.6)
    return finish_effect(x, -1.5)


def s_powerup18(r):
    # A power item is used: a wobbling square rise ending on a chord sting.
    x = zeros(1.1)
    rise = adsr(osc(0.6, 220, 1320, "square", harmonics=6, vibrato=0.04, vib_rate=14), 0.01, 0.2, 0.7, 0.1)
    mix(x, lowpass(rise, 3500), 0, 0.45)
    for f in (880, 1108.7, 1318.5):
        mix(x, bell(f, 0.5, decay=0.2), 0.55, 0.45)
    mix(x, sparkle(0.35, r, count=7, lo=3500, hi=6000), 0.58, 0.4)
    return finish_effect(x, -1.5)


def s_levelup(r):
    x = zeros(1.4)
    for i, f in enumerate([523.25, 659.25, 783.99, 1046.5, 1318.5]):
        mix(x, bell(f, 0.7, decay=0.3), i * 0.09, 0.7)
    mix(x, brass(1046.5, 0.6, 0.5), 0.45, 0.6)
    mix(x, sparkle(0.6, r, count=12), 0.45, 0.4)
    return finish_effect(x, -1.5)


def s_chest_open(r):
    x = zeros(1.2)
    creak = bandpass(osc(0.35, 180, 260, "saw", vibrato=0.05, vib_rate=30), 900, 2.0)
    mix(x, adsr(creak, 0.05, 0.1, 0.8, 0.1), 0, 0.5)
    mix(x, thump(120, 60, 0.25, 0.08), 0.33, 0.7)
    mix(x, sparkle(0.6, r, count=12, lo=2000, hi=5000), 0.4, 0.6)
    return finish_effect(x, -1.5)


def s_unlock(r):
    x = zeros(0.8)
    mix(x, env(bandpass(noise(0.05, r), 2500, 3), 0.0005, 0.01), 0, 0.6)  # the latch
    mix(x, env(bandpass(noise(0.05, r), 3200, 3), 0.0005, 0.01), 0.08, 0.6)
    mix(x, bell(1318.5, 0.6, decay=0.25), 0.12, 0.7)
    mix(x, bell(1975.5, 0.6, decay=0.25), 0.2, 0.6)
    return finish_effect(x, -2)


def s_error(r):
    x = zeros(0.35)
    mix(x, adsr(osc(0.13, 220, 200, "square", harmonics=6), 0.004, 0.03, 0.8, 0.03), 0, 0.6)
    mix(x, adsr(osc(0.17, 175, 160, "square", harmonics=6), 0.004, 0.03, 0.8, 0.05), 0.15, 0.6)
    return finish_effect(lowpass(x, 2500), -4)


def s_wheel_tick(r):
    return finish_effect(mix(env(bandpass(noise(0.03, r), 4000, 2), 0.0002, 0.004),
                             env(osc(0.03, 1800, 1500), 0.0002, 0.005), 0, 0.5), -5)


# ---- stingers ----------------------------------------------------------------------------

def s_you_lose6(r):
    # A sad trombone: three falling steps and a long wobbling last note.
    x = zeros(2.3)
    steps = [(311.13, 0.0, 0.32), (293.66, 0.36, 0.32), (277.18, 0.72, 0.32)]
    for f, t, d in steps:
        mix(x, brass(f, d, 0.8, vibrato=0.004, cutoff=1200), t, 1.0)
    mix(x, brass(261.63, 1.2, 0.8, glide_to=246.0, vibrato=0.025, cutoff=1100), 1.08, 1.0)
    return finish_effect(x, -1.5)


def s_levellose(r):
    x = zeros(1.6)
    for i, f in enumerate([659.25, 587.33, 523.25, 440.0]):
        tone = adsr(osc(0.45 if i < 3 else 0.9, f, shape="tri", vibrato=0.004), 0.01, 0.1, 0.6, 0.15)
        mix(x, tone, i * 0.22, 0.6)
        mix(x, bell(f / 2, 0.5, decay=0.3), i * 0.22, 0.3)
    return finish_effect(lowpass(x, 3000), -2)


def s_intro1(r):
    # The battle opens: a goblet-drum roll into a low brass hit.
    x = zeros(1.8)
    t = 0.0
    gap = 0.09
    while t < 0.75:
        mix(x, tombak_bak(r, 0.4 + 0.6 * t / 0.75), t, 0.5)
        t += gap
        gap = max(0.035, gap * 0.88)
    mix(x, tombak_tom(r), 0.8, 1.0)
    mix(x, daf(r, 1.0), 0.8, 0.9)
    for f in (130.81, 196.0, 261.63):
        mix(x, brass(f, 0.9, 0.6, cutoff=1400), 0.8, 0.5)
    mix(x, sparkle(0.3, r, count=6, lo=2500, hi=4000), 0.82, 0.3)
    return finish_effect(x, -1)


def s_oriental(r):
    # A level is entered: a santur phrase in Chahargah on D, a tremolo figure falling to the
    # tonic, closed by an open fifth.
    d = 293.66
    x = zeros(2.6)
    figure = [(7, 0.0), (6, 0.11), (7, 0.22), (5, 0.33), (4, 0.44), (3, 0.55), (2, 0.66),
              (1, 0.77), (2, 0.88)]
    for step, t in figure:
        mix(x, santur(degree(d, CHAHARGAH, step), 0.7, rnd=r), t, 0.6)
    # Tremolo (riz) on the second, then the tonic.
    t = 0.99
    for i in range(8):
        mix(x, santur(degree(d, CHAHARGAH, 1), 0.25, 0.5 + 0.04 * i, rnd=r), t, 0.5)
        t += 0.045
    mix(x, santur(d, 1.6, 1.0, rnd=r), 1.38, 0.8)
    mix(x, santur(d / 2, 1.6, 0.7, rnd=r), 1.38, 0.6)
    mix(x, santur(d * 1.5, 1.4, 0.5, rnd=r), 1.43, 0.5)
    mix(x, tombak_tom(r, 0.8), 1.38, 0.5)
    return finish_effect(x, -1.5)


# ---- battle ------------------------------------------------------------------------------

def s_hit(r):
    x = zeros(0.4)
    mix(x, thump(160, 55, 0.35, 0.09), 0, 1.0)
    mix(x, env(lowpass(noise(0.15, r), 3000), 0.0005, 0.03), 0, 0.9)
    mix(x, env(bandpass(noise(0.05, r), 1200, 1.2), 0.0003, 0.01), 0, 0.6)
    return finish_effect(x, -1)


def s_hit_blade(r):
    x = zeros(0.5)
    ring = env(osc(0.4, 2900, 2600, "sine"), 0.0005, 0.08)
    mix(ring, env(osc(0.4, 4100, 3900, "sine"), 0.0005, 0.05), 0, 0.5)
    mix(x, env(highpass(noise(0.12, r), 2500), 0.001, 0.03), 0, 0.9)
    mix(x, ring, 0.005, 0.45)
    mix(x, thump(140, 60, 0.2, 0.05), 0, 0.6)
    return finish_effect(x, -1)


def whoosh_noise(dur, r, f0=600, f1=2500):
    # Noise through a band-pass that slides; the sliding is done in short blocks.
    src = noise(dur, r)
    out = []
    block = 256
    for b in range(0, len(src), block):
        t = b / max(1, len(src))
        f = f0 * (f1 / f0) ** t
        out += bandpass(src[b:b + block], f, 1.2)
    for i in range(len(out)):
        out[i] *= math.sin(math.pi * i / len(out)) ** 2
    return out


def s_whoosh(r):
    return finish_effect(whoosh_noise(0.3, r, 500, 2200), -3)


def s_arrow(r):
    x = zeros(0.55)
    mix(x, env(osc(0.12, 190, 150, "tri"), 0.001, 0.03), 0, 0.8)  # the bowstring
    mix(x, whoosh_noise(0.4, r, 2500, 1200), 0.03, 0.8)
    return finish_effect(x, -3)


def s_throw(r):
    x = zeros(0.45)
    for k in range(3):  # a spinning axe or shield: whooshes in a row
        mix(x, whoosh_noise(0.14, r, 700, 1800), k * 0.1, 1.0 - 0.2 * k)
    return finish_effect(x, -3)


def s_explosion(r):
    x = zeros(1.6)
    mix(x, thump(90, 30, 1.0, 0.35), 0, 1.0)
    rumble = lowpass(lowpass(noise(1.5, r), 700), 700)
    mix(x, env(rumble, 0.003, 0.35), 0, 3.0)
    mix(x, env(highpass(noise(0.3, r), 1500), 0.001, 0.05), 0, 0.6)
    return finish_effect(x, -1)


def s_gunshot(r):
    x = zeros(0.6)
    mix(x, env(noise(0.25, r), 0.0003, 0.03), 0, 1.0)
    mix(x, thump(220, 60, 0.3, 0.06), 0, 0.8)
    mix(x, env(lowpass(noise(0.5, r), 800), 0.01, 0.15), 0.02, 0.5)
    return finish_effect(x, -1)


def s_heal(r):
    x = zeros(1.3)
    chord = [degree(523.25, MAHUR, s) for s in (0, 2, 4, 7, 9)]
    for i, f in enumerate(chord):
        tone = adsr(osc(1.0, f, shape="sine", vibrato=0.003, vib_rate=6), 0.15, 0.3, 0.6, 0.4)
        mix(x, tone, i * 0.06, 0.3)
    mix(x, sparkle(0.9, r, count=14, lo=3000, hi=6000, rise=False), 0.1, 0.3)
    return finish_effect(x, -3)


def s_buff(r):
    x = zeros(0.9)
    mix(x, adsr(osc(0.5, 300, 900, "saw", harmonics=6), 0.02, 0.1, 0.7, 0.1), 0, 0.4)
    mix(x, lowpass(adsr(osc(0.5, 301, 905, "square", harmonics=5), 0.02, 0.1, 0.7, 0.1), 2500), 0, 0.3)
    mix(x, bell(1318.5, 0.4, decay=0.15), 0.45, 0.6)
    return finish_effect(x, -2.5)


def s_stun(r):
    # Little birds circling: chirps over a wobble.
    x = zeros(1.1)
    for k in range(5):
        mix(x, env(osc(0.08, 2600, 3400, "sine"), 0.005, 0.02), 0.05 + k * 0.2, 0.6)
        mix(x, env(osc(0.08, 3300, 2800, "sine"), 0.005, 0.02), 0.14 + k * 0.2, 0.5)
    mix(x, adsr(osc(1.0, 420, 380, "tri", vibrato=0.08, vib_rate=7), 0.02, 0.1, 0.5, 0.2), 0, 0.35)
    return finish_effect(x, -3)


def s_bleed(r):
    x = zeros(0.5)
    mix(x, env(highpass(noise(0.15, r), 1500), 0.001, 0.03), 0, 0.6)
    for k in range(3):
        mix(x, env(osc(0.1, 500 - 80 * k, 300 - 50 * k), 0.002, 0.03), 0.12 + k * 0.09, 0.5)
    return finish_effect(x, -3)


def s_teleport(r):
    x = zeros(0.8)
    mix(x, adsr(osc(0.6, 1800, 200, "tri", vibrato=0.1, vib_rate=25), 0.01, 0.2, 0.6, 0.2), 0, 0.5)
    mix(x, whoosh_noise(0.5, r, 3000, 500), 0.05, 0.6)
    return finish_effect(x, -3)


def s_death(r):
    x = zeros(0.9)
    mix(x, adsr(osc(0.5, 500, 150, "tri", vibrato=0.05, vib_rate=9), 0.01, 0.1, 0.7, 0.15), 0, 0.5)
    mix(x, thump(120, 45, 0.4, 0.12), 0.45, 1.0)
    mix(x, env(lowpass(noise(0.2, r), 1500), 0.002, 0.05), 0.45, 0.5)
    return finish_effect(x, -2)


# ---- soccer ------------------------------------------------------------------------------

def s_kick(r):
    x = zeros(0.3)
    mix(x, thump(260, 90, 0.2, 0.04), 0, 1.0)
    mix(x, env(bandpass(noise(0.05, r), 1800, 1.0), 0.0003, 0.008), 0, 0.7)
    return finish_effect(x, -1.5)


def s_whistle(r):
    # A referee's pea whistle: a bright tone warbled by the pea, blown twice.
    x = zeros(0.9)
    for t, d in ((0.0, 0.22), (0.3, 0.5)):
        tone = osc(d, 2900, 2950, "sine", vibrato=0.025, vib_rate=38)
        tone = mix(tone, osc(d, 5800, 5900, "sine", vibrato=0.025, vib_rate=38), 0, 0.12)
        breath = bandpass(noise(d, r), 2900, 4.0)
        mix(x, adsr(mix(tone, breath, 0, 0.3), 0.015, 0.05, 0.85, 0.04), t, 0.9)
    return finish_effect(x, -3)


def crowd(dur, r, excitement=1.0):
    """Many voices: band-limited noise shaped by slow random swells plus a few 'hey' vowels."""
    base = bandpass(noise(dur, r), 700, 0.6)
    base = mix(base, bandpass(noise(dur, r), 1600, 0.8), 0, 0.6)
    swell = 0.0
    target = 0.5
    for i in range(len(base)):
        if i % 1100 == 0:
            target = r.uniform(0.5, 1.0) * excitement
        swell += (target - swell) * 0.002
        base[i] *= swell
    return base


def s_goal_horn(r):
    x = zeros(2.2)
    for f in (233.08, 293.66, 349.23):  # a stadium air horn: Bb major
        mix(x, brass(f, 1.3, 0.6, vibrato=0.002, cutoff=1800), 0, 0.5)
    c = crowd(2.0, r, 1.0)
    c = [v * min(1.0, i / (0.3 * SR)) for i, v in enumerate(c)]
    mix(x, fade(c, 0.05, 0.5), 0.15, 1.5)
    return finish_effect(x, -1.5)


def s_crowd_cheer(r):
    c = crowd(2.2, r, 1.0)
    for i in range(len(c)):
        t = i / len(c)
        c[i] *= min(1.0, t * 6) * (1 - t) ** 0.5
    return finish_effect(fade(c, 0.05, 0.4), -2)


def s_crowd_aww(r):
    x = crowd(1.6, r, 0.7)
    vowel = adsr(osc(1.4, 220, 160, "saw", harmonics=10, vibrato=0.02), 0.1, 0.3, 0.7, 0.4)
    mix(x, bandpass(vowel, 700, 1.5), 0, 0.8)
    return finish_effect(fade(x, 0.05, 0.5), -3)


def s_slide(r):
    grass = lowpass(noise(0.45, r), 2500)
    grass = [v * math.sin(math.pi * i / len(grass)) for i, v in enumerate(grass)]
    return finish_effect(grass, -3)


def s_post_hit(r):
    x = zeros(0.9)
    for f, a in ((620, 1.0), (1710, 0.5), (3300, 0.3)):  # a ringing metal post
        mix(x, env(osc(0.85, f, f * 0.995), 0.0005, 0.25 if f < 1000 else 0.12), 0, a)
    mix(x, thump(200, 80, 0.2, 0.04), 0, 0.8)
    return finish_effect(x, -2)


def s_countdown(r):
    return finish_effect(adsr(osc(0.18, 660, shape="tri"), 0.003, 0.05, 0.7, 0.04), -4)


# ---- music loops -------------------------------------------------------------------------

def music_menu(r):
    """Light and playful: 6/8 at 96 dotted-quarter beats a minute, santur over a goblet drum,
    in Esfahan on G. Twelve bars, 15 s."""
    beat = 60 / 96          # dotted quarter
    eighth = beat / 3
    bars = 12
    bar = 2 * beat
    x = [0.0] * n(bars * bar)
    g = 196.0
    # The melody, in mode steps per eighth; None rests.
    phrase_a = [4, None, 3, 4, 5, 4,   3, 2, 3, 1, None, 0,   2, 3, 4, 2, 3, 1,   0, None, None, 0, 1, 2]
    phrase_b = [7, None, 6, 7, 8, 7,   6, 5, 6, 4, None, 4,   5, 6, 5, 4, 3, 2,   1, 2, 1, 0, None, None]
    melody = phrase_a + phrase_b + phrase_a[:18] + [0, 1, 2, 4, 3, 1]
    bass = [0, 0, -3, -3, -2, -2, 0, 0, 0, 0, -3, -4]   # one root per bar, in mode steps
    for i, step in enumerate(melody):
        if step is None:
            continue
        t = i * eighth
        mix(x, santur(degree(g * 2, ESFAHAN, step), 0.9, 0.55 + 0.1 * (i % 3 == 0), rnd=r), t, 0.5, wrap=True)
    # A soft counter-voice an octave down on the downbeats.
    for b, root in enumerate(bass):
        t = b * bar
        mix(x, pluck_bass(degree(g / 2, ESFAHAN, root), 1.0, rnd=r), t, 0.7, wrap=True)
        mix(x, pluck_bass(degree(g / 2, ESFAHAN, root + 4), 0.6, rnd=r), t + beat, 0.45, wrap=True)
        mix(x, santur(degree(g, ESFAHAN, root + 2), 0.8, 0.4, rnd=r), t + 3 * eighth + eighth, 0.35, wrap=True)
    # Persian 6/8: tom on 1, bak on 3 and 4, tom on 4, bak on 6; shaker on every eighth.
    pattern = [("tom", 0), ("bak", 2), ("tom", 3), ("bak", 4), ("bak", 5)]
    for b in range(bars):
        for kind, e in pattern:
            t = b * bar + e * eighth
            hit = tombak_tom(r, 0.7) if kind == "tom" else tombak_bak(r, 0.45)
            mix(x, hit, t, 0.6, wrap=True)
        for e in range(6):
            mix(x, shaker(r, 0.25 if e % 3 else 0.4), b * bar + e * eighth, 0.5, wrap=True)
    return finish_loop(x)


def music_battle(r):
    """Driving: 4/4 at 140, Chahargah on D, a pulsing bass in eighths, frame drum and goblet
    drum, santur tremolo answering brass stabs. Eight bars, about 13.7 s."""
    beat = 60 / 140
    bars = 8
    bar = 4 * beat
    e8 = beat / 2
    x = [0.0] * n(bars * bar)
    d = 146.83
    roots = [0, 0, 5, 5, 3, 3, 4, 4]   # mode steps: D D Bb Bb F F G G... in Chahargah colours
    for b, root in enumerate(roots):
        base = b * bar
        for k in range(8):
            f = degree(d / 2, CHAHARGAH, root + (7 if k in (3, 7) else 0))
            mix(x, pluck_bass(f, 0.3, 0.9 if k % 2 == 0 else 0.7, rnd=r), base + k * e8, 0.55, wrap=True)
        # Drums: daf on 1 and 3, rim on 2 and 4, goblet drum fills on the off-beats.
        for k in range(4):
            mix(x, daf(r, 0.9, 0.4) if k % 2 == 0 else tombak_bak(r, 0.9), base + k * beat, 0.7, wrap=True)
        for k in (1, 3, 5, 6, 7):
            mix(x, tombak_tom(r, 0.45), base + k * e8 + (e8 / 2 if k == 7 else 0), 0.4, wrap=True)
        for k in range(16):
            mix(x, shaker(r, 0.35 if k % 4 == 2 else 0.2), base + k * e8 / 2, 0.6, wrap=True)
        # Brass stabs on the "and" of 2 and on 4 every other bar.
        if b % 2 == 1:
            for t in (1.5 * beat, 3 * beat):
                for s in (0, 2, 4):
                    mix(x, brass(degree(d, CHAHARGAH, root + s), 0.18, 0.5, cutoff=1800), base + t, 0.35, wrap=True)
    # Santur line: a four-bar call that climbs, then a tremolo descent.
    line = [0, 1, 2, 3, 4, 3, 2, 1,  2, 3, 4, 5, 4, 3, 2, 3,
            5, 6, 7, 6, 5, 4, 5, 3,  4, 3, 2, 1, 2, 1, 0, None]
    for i, step in enumerate(line * 2):
        if step is None:
            continue
        t = i * beat
        f = degree(d * 2, CHAHARGAH, step)
        mix(x, santur(f, 0.5, 0.6, rnd=r), t, 0.45, wrap=True)
        if i % 4 == 3:   # a short tremolo on every fourth note
            mix(x, santur(f, 0.2, 0.35, rnd=r), t + e8, 0.3, wrap=True)
            mix(x, santur(f, 0.2, 0.3, rnd=r), t + e8 * 1.5, 0.3, wrap=True)
    return finish_loop(x)


# ---- the catalogue -----------------------------------------------------------------------
# name -> (maker, what it is). The names are the ones the game plays.
SOUNDS = {
    # UI
    "Click (15)": (s_click15, "main-menu button click: a crisp tick"),
    "button32": (s_button32, "general button press: a soft knock with a snap"),
    "Btn1": (s_btn1, "power-panel button: a short rising pop"),
    "Button8": (s_button8, "tab switch: a light upward blip"),
    "pop1": (s_pop(300, 900, 0.08), "open/close pop (back, exit, dialog buttons)"),
    "pop4": (s_pop(520, 1400, 0.06), "higher, smaller pop (chat bubble, leave prompt)"),
    "beep05": (s_beep05, "reward wheel starts spinning: a single beep"),
    "wheel_tick": (s_wheel_tick, "a reward wheel peg passing the pointer"),
    "FloorButton": (s_floorbutton, "a fighter is selected in battle: woody knock and chirp"),
    "Queue": (s_queue, "turn banner: two-note chime with a swish"),
    "error": (s_error, "not allowed / not enough coins: a low double buzz"),
    "countdown": (s_countdown, "a countdown or timer beep"),
    # rewards
    "Coin1": (s_coin1, "a coin: two bright bell tones"),
    "coins": (s_coins, "a handful of coins flying to the counter"),
    "gem": (s_gem, "a gem: glassy sparkle over a chime"),
    "You Win (1)": (s_you_win1, "purchase, unlock or prize won: a quick bright arpeggio"),
    "win3": (s_win3, "a soccer match power fires: bright upward sweep with glitter"),
    "Special & Powerup (18)": (s_powerup18, "a battle power item is used: wobbling rise and chord"),
    "level_up": (s_levelup, "experience level up: rising bells and a horn"),
    "chest_open": (s_chest_open, "a chest creaks open and glitters"),
    "unlock": (s_unlock, "a latch clicks and a chime rings"),
    # stingers
    "Intro (1)": (s_intro1, "battle opening: goblet-drum roll into a brass hit"),
    "Oriental": (s_oriental, "level load: a santur phrase in a Persian mode (Chahargah on D)"),
    "You Win (5)": (s_you_win5, "battle won: fanfare with frame drum"),
    "You Lose (6)": (s_you_lose6, "battle lost: a sad falling trombone"),
    "LevelLose": (s_levellose, "online match lost: a soft falling line"),
    # battle
    "hit": (s_hit, "standard hit: punchy noise over a thump"),
    "hit_blade": (s_hit_blade, "blade hit: a metallic slash"),
    "whoosh": (s_whoosh, "a swing or a fast move"),
    "arrow": (s_arrow, "bowstring twang and the arrow's flight"),
    "throw": (s_throw, "a spinning thrown weapon (axe, shield, dagger, carrot)"),
    "explosion": (s_explosion, "dynamite or cannon ball: boom and rumble"),
    "gunshot": (s_gunshot, "the gunner's shot"),
    "heal": (s_heal, "healing: a soft rising shimmer"),
    "buff": (s_buff, "a buff is applied: bright rising swell"),
    "stun": (s_stun, "stunned: birds chirping over a wobble"),
    "bleed": (s_bleed, "bleeding: a slash and falling drips"),
    "teleport": (s_teleport, "vanishing and reappearing: a falling zap"),
    "death": (s_death, "a fighter falls"),
    # soccer
    "kick": (s_kick, "the ball is kicked"),
    "whistle": (s_whistle, "referee's whistle: kick-off, half and full time"),
    "goal_horn": (s_goal_horn, "goal scored: air horn and crowd"),
    "crowd_cheer": (s_crowd_cheer, "the crowd cheers"),
    "crowd_aww": (s_crowd_aww, "the crowd groans at a miss"),
    "slide": (s_slide, "a sliding tackle or a keeper's dive on grass"),
    "post_hit": (s_post_hit, "the ball rings off the goal post"),
    # music
    "music_menu": (music_menu, "music loop, menus: light 6/8 santur and goblet drum (Esfahan), 15 s"),
    "music_battle": (music_battle, "music loop, battles and matches: driving 4/4 (Chahargah), 13.7 s"),
}


def write_readme():
    lines = [
        "# Sounds",
        "",
        "Built by `python3 scripts/make-sounds.py` (standard library only, fixed seeds): edit the",
        "script and rerun it rather than editing these files. Mono 16-bit WAV at 22050 Hz. The game",
        "plays a sound by its name, the file name without `.wav`. Effects peak a little under full",
        "scale; the music loops sit at about -18 dBFS RMS and loop seamlessly.",
        "",
        "| name | what it is |",
        "|---|---|",
    ]
    for name, (_, what) in SOUNDS.items():
        lines.append(f"| `{name}` | {what} |")
    with open(os.path.join(OUT_DIR, "README.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main(argv):
    os.makedirs(OUT_DIR, exist_ok=True)
    names = argv or list(SOUNDS)
    for name in names:
        if name not in SOUNDS:
            sys.exit(f"make-sounds: unknown sound {name!r}")
        maker, _ = SOUNDS[name]
        x = maker(random.Random(seed_for(name)))
        write_wav(name, x)
        print(f"{name:26s} {len(x) / SR:6.2f} s  peak {20 * math.log10(max(peak(x), 1e-9)):6.1f} dBFS"
              f"  rms {20 * math.log10(max(rms(x), 1e-9)):6.1f} dBFS")
    if not argv:
        write_readme()


if __name__ == "__main__":
    main(sys.argv[1:])
