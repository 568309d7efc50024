"""The units' animations, Data/Animations/UnitN<name>.anm for N 0 to 2.

Per unit type (actors.py): "Move" (a walking, driving or flying cycle whose
last key frame equals its first), "Idle0" to "Idle2" (short gestures that
start and end at rest) and "Death0" to "Death2" (at most 2000 ms, ending with
the pieces on the ground, less than half as high as the unit stands). Each
part's line of a key frame is its pose: where its origin lies and the
quaternion it is turned by about it.
"""

import functools
import math

import actors
from meshes import number

# Key frames and key frames a second of each kind.
TIMING = {"Move": (17, 16), "Idle": (25, 12), "Death": (21, 12)}


def animation_text(model, title, frames, rate, poses):
    lines = ["// %s, written by Tools/DataGenerator/generate.py." % title, "", "[Header]",
             "Frames = %d" % frames, "FrameRate = %d" % rate]
    for part in model.parts:
        lines += ["", "[%s]" % part.name]
        for index, pose in enumerate(poses):
            origin, q = pose.parts[part.name]
            lines.append("Frame%d = %s 1 1 1" % (index, " ".join(number(v, 4) for v in tuple(origin) + tuple(q))))
    return ("\n".join(lines) + "\n").encode("ascii")


def unit_animations(name):
    model = actors.MODELS[name]()
    walk, idle, death = actors.ANIMATIONS[name](model)
    files = {}

    def add(kind, suffix, pose_at):
        frames, rate = TIMING[kind]
        poses = [pose_at(k / (frames - 1)) for k in range(frames)]
        files["Data/Animations/%s%s%s.anm" % (name, kind, suffix)] = animation_text(
            model, "%s %s%s" % (name, kind, suffix), frames, rate, poses)

    add("Move", "", lambda t: walk(2 * math.pi * t))
    for n in range(3):
        add("Idle", str(n), functools.partial(idle, n))
        add("Death", str(n), functools.partial(death, n))
    return files


def jobs():
    return [functools.partial(unit_animations, name) for name in actors.ANIMATIONS]
