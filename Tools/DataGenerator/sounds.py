"""The sounds (Data/Sounds/) and music (Data/Music/), synthesised here and
encoded as Ogg Vorbis by VeltraneToneEncoder.

Every piece is mono at 22050 Hz, built from seeded noise and tones:
- the interface's Beep, Click and Error; the announcer's WelcomeCommander and
  10SecondsRemaining (a rising and a ticking signal in place of a voice);
- Unit0Ack0 to Unit2Ack2: the units' acknowledgements, three short signals a
  unit type (a trooper's radio chirps, a tank's engine rumble, a bomber's jet
  whine), each under a second and all different;
- Battle0 to Battle9: bursts of gunfire and blasts; MegaExplosion: a long
  blast with its rumble; Screams: a falling wail;
- Menu, World0 to World11, Victory and Defeat: short looping pieces of
  chords over a pulse, each from its own seed and key.

The encoder gets each signal as a 16-bit WAVE file and the stream serial
number of its name, so the bytes repeat.
"""

import functools
import io
import math
import os
import random
import subprocess
import tempfile
import wave
import zlib

ENCODER_VARIABLE = "VELTRANE_TONE_ENCODER"
RATE = 22050
SOUND_QUALITY = 0.2
MUSIC_QUALITY = 0.0


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(count, attack, release):
    """Rises over attack seconds, falls over release seconds at the end."""
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    return [min(1.0, i / a, (count - i) / r) for i in range(count)]


def tone(frequency, seconds, amplitude=1.0, attack=0.005, release=0.05, glide=0.0, shape="sine", vibrato=0.0):
    """A tone whose frequency moves by glide (a factor) over its length."""
    count = int(seconds * RATE)
    out = []
    phase = 0.0
    for i, level in enumerate(envelope(count, attack, release)):
        t = i / count
        f = frequency * (1 + glide * t) * (1 + vibrato * math.sin(2 * math.pi * 6 * i / RATE))
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            value = math.sin(phase)
        elif shape == "square":
            value = 1.0 if math.sin(phase) >= 0 else -1.0
        else:  # saw
            value = ((phase / math.pi) % 2) - 1
        out.append(amplitude * level * value)
    return out


def noise(rng, seconds, amplitude=1.0, decay=8.0, smooth=0.0):
    """Noise falling off exponentially; smooth (0 to 1) low-passes it."""
    count = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(count):
        last = last * smooth + rng.uniform(-1, 1) * (1 - smooth)
        out.append(amplitude * last * math.exp(-decay * i / RATE))
    return out


def mix(*layers, at=None):
    """Sums the layers, each starting at its offset in seconds (0 when none)."""
    offsets = [int(o * RATE) for o in (at or [0] * len(layers))]
    out = [0.0] * max(o + len(layer) for o, layer in zip(offsets, layers))
    for offset, layer in zip(offsets, layers):
        for i, value in enumerate(layer):
            out[offset + i] += value
    return out


def normalized(samples, peak=0.8):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def beep():
    return tone(880, 0.15, 0.7, release=0.04)


def click():
    return mix(tone(1800, 0.03, 0.6, release=0.02), noise(random.Random("sClick"), 0.1, 0.3, 40, 0.5))


def error():
    return mix(tone(220, 0.18, 0.6, shape="square"), tone(185, 0.25, 0.6, shape="square"), at=[0, 0.2])


def welcome():
    notes = [392, 523, 659, 784]
    return mix(*(tone(f, 0.3, 0.5, release=0.1) for f in notes), at=[0.25 * k for k in range(4)])


def ten_seconds():
    return mix(*(tone(1000, 0.08, 0.6) for _ in range(3)), tone(1500, 0.4, 0.6, release=0.2),
               at=[0, 0.3, 0.6, 0.9])


def acknowledgement(unit, number):
    rng = random.Random("sUnit%dAck%d" % (unit, number))
    if unit == 0:
        # Radio chirps: two or three short glides over a hiss.
        chirps = [tone(rng.uniform(900, 1600), rng.uniform(0.07, 0.12), 0.6, glide=rng.uniform(-0.4, 0.6),
                       shape="square") for _ in range(2 + number % 2)]
        times = [0.03 + 0.14 * k for k in range(len(chirps))]
        return mix(noise(rng, 0.5, 0.15, 4, 0.2), *chirps, at=[0] + times)
    if unit == 1:
        # An engine revving: a low saw rising in pitch.
        base = 45 + 12 * number
        return mix(tone(base, 0.7, 0.7, attack=0.05, release=0.25, glide=0.6 + 0.2 * number, shape="saw"),
                   noise(rng, 0.7, 0.3, 3, 0.9))
    # A jet whine: a high glide over rushing air.
    return mix(tone(600 + 150 * number, 0.8, 0.4, attack=0.1, release=0.3, glide=0.5, vibrato=0.01),
               noise(rng, 0.8, 0.5, 2, 0.6))


def blast(rng, seconds, amplitude, decay):
    """A bang: a noise burst with a low thump under it."""
    return mix(noise(rng, seconds, amplitude, decay, 0.7),
               tone(rng.uniform(45, 70), seconds * 0.6, amplitude, attack=0.002, release=seconds * 0.5, glide=-0.5))


def battle(number):
    rng = random.Random("sBattle%d" % number)
    layers, times = [], []
    length = 1.2 + 0.15 * number
    for _ in range(6 + number):
        times.append(rng.uniform(0, length - 0.3))
        if rng.random() < 0.7:
            layers.append(noise(rng, 0.08, rng.uniform(0.3, 0.6), 50, 0.3))  # a shot
        else:
            layers.append(blast(rng, 0.5, rng.uniform(0.4, 0.8), 8))
    return mix(*layers, at=times)


def mega_explosion():
    rng = random.Random("sMegaExplosion")
    return mix(blast(rng, 2.8, 1.0, 1.6), noise(rng, 2.5, 0.4, 1.2, 0.95), at=[0, 0.1])


def screams():
    rng = random.Random("sScreams")
    return mix(*(tone(rng.uniform(500, 800), 0.9, 0.4, attack=0.05, release=0.4, glide=-0.45, vibrato=0.03,
                      shape="saw") for _ in range(3)), at=[0, 0.15, 0.3])


SOUNDS = {
    "Beep": beep,
    "Click": click,
    "Error": error,
    "WelcomeCommander": welcome,
    "10SecondsRemaining": ten_seconds,
    "MegaExplosion": mega_explosion,
    "Screams": screams,
}
SOUNDS.update({"Unit%dAck%d" % (u, n): functools.partial(acknowledgement, u, n) for u in range(3) for n in range(3)})
SOUNDS.update({"Battle%d" % n: functools.partial(battle, n) for n in range(10)})

# The music: a root (Hz), a mode (semitones of the scale) and a tempo (beats a minute).
MAJOR, MINOR = (0, 2, 4, 5, 7, 9, 11), (0, 2, 3, 5, 7, 8, 10)
PIECES = {"Menu": (196.0, MINOR, 84), "Victory": (262.0, MAJOR, 112), "Defeat": (147.0, MINOR, 66)}
PIECES.update({"World%d" % n: (130.8 * 2 ** ((n * 5 % 12) / 12), MINOR if n % 3 else MAJOR, 72 + 4 * n)
               for n in range(12)})
BARS = 4


def piece(name):
    root, mode, tempo = PIECES[name]
    rng = random.Random("m" + name)
    beat = 60.0 / tempo
    layers, times = [], []
    degrees = [0] + [rng.choice((3, 4, 5, 6, 2)) for _ in range(BARS - 2)] + [4]

    def pitch(degree, octave=0):
        return root * 2 ** ((mode[degree % 7] + 12 * (degree // 7 + octave)) / 12)

    for bar, degree in enumerate(degrees):
        start = bar * 4 * beat
        for step in (0, 2, 4):
            # A soft chord of a bar.
            layers.append(tone(pitch(degree + step), 4 * beat, 0.18, attack=0.3, release=1.0))
            times.append(start)
        layers.append(tone(pitch(degree, -1), 4 * beat, 0.3, attack=0.02, release=0.5))
        times.append(start)
        for k in range(4):
            # A melody note a beat.
            layers.append(tone(pitch(degree + rng.choice((0, 2, 4, 7)), 1), beat * 0.9, 0.15, release=0.2))
            times.append(start + k * beat)
    return mix(*layers, at=times)


def wave_bytes(samples):
    out = io.BytesIO()
    with wave.open(out, "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(b"".join(int(max(-1.0, min(1.0, s)) * 32767).to_bytes(2, "little", signed=True)
                                  for s in samples))
    return out.getvalue()


def encoded(name, samples, quality):
    encoder = os.environ.get(ENCODER_VARIABLE)
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, "in.wav"), os.path.join(folder, "out.ogg")
        with open(source, "wb") as file:
            file.write(wave_bytes(samples))
        serial = zlib.crc32(name.encode("ascii")) & 0x7FFFFFFF
        subprocess.run([encoder, target, "--wave=" + source, "--quality=%g" % quality, "--serial=%d" % serial],
                       check=True)
        with open(target, "rb") as file:
            return file.read()


def sound(name):
    return {"Data/Sounds/%s.ogg" % name: encoded("s" + name, normalized(SOUNDS[name]()), SOUND_QUALITY)}


def music(name):
    return {"Data/Music/%s.ogg" % name: encoded("m" + name, normalized(piece(name), 0.7), MUSIC_QUALITY)}


def jobs():
    return [functools.partial(sound, name) for name in SOUNDS] + [functools.partial(music, name) for name in PIECES]
