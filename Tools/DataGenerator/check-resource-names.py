#!/usr/bin/env python3
"""Checks that Data/ holds every resource the client and the engine request.

A requested name is a string literal of a resource prefix and a capital letter
or digit followed by letters and digits ("tPane", "mdlUnit0", "s10SecondsRemaining")
in the engine's and the client's sources (tests left out). The names the code
builds from numbers and climates ("hfdGround" + variant, "t" + climate + "Sky")
come from FAMILIES below, the names the code registers itself at run time
(render targets, frame buffers, meshes it builds, the built-in font) from
REGISTERED. A literal that is a family's stem or that the code registers
needs no file.

A name is present when a file of its directory gives it: "t" + stem for
Data/Textures/<stem>.png, and so on; "msh" + section for every part section of
the model files (Data/Models/*.mdl). Language keys have their own check
(Tools/LanguageKeys).

Usage: check-resource-names.py [--sources DIR] [--data DIR] REPOSITORY
Exits 1 and lists each missing name with where it is requested.
"""

import argparse
import pathlib
import re
import sys

SOURCE_ROOTS = ["Nuvra/Source/Nuvra", "Veltrane/Source/Veltrane/Client"]
SOURCE_SUFFIXES = {".cpp", ".h"}

# Prefix, folder below Data/ and file extension of each kind of resource.
KINDS = {
    "t": ("Textures", ".png"),
    "gls": ("Shaders", ".gls"),
    "fnt": ("Fonts", ".fnt"),
    "mdl": ("Models", ".mdl"),
    "anm": ("Animations", ".anm"),
    "s": ("Sounds", ".ogg"),
    "m": ("Music", ".ogg"),
    "hfd": ("Heightfields", ".hfd"),
}
# Longest prefixes first, so that "msh" is not read as "m" + "sh".
NAME = re.compile(r"(gls|fnt|mdl|anm|msh|hfd|t|s|m)[A-Z0-9][A-Za-z0-9]*")

CLIMATES = ["Arctic", "Desert", "Tropical"]
UNITS = range(3)


def numbered(stem, count, suffix=""):
    return ["%s%d%s" % (stem, n, suffix) for n in range(count)]


# What the game requests by names it builds, stem by stem.
FAMILIES = {
    "hfdGround": numbered("hfdGround", 10),
    "tGroundMask": numbered("tGroundMask", 3),
    "tWater": numbered("tWater", 4),
    "tLightning": numbered("tLightning", 5),
    "tClusterExplosion": numbered("tClusterExplosion", 3),
    "tRank": numbered("tRank", 5),
    "tAvatar": numbered("tAvatar", 5),
    "sBattle": numbered("sBattle", 10),
    "mWorld": numbered("mWorld", 12),
    "t + climate": ["t%s%s" % (c, kind) for c in CLIMATES
                    for kind in numbered("Ground", 7) + ["Vegetation", "Sky"]],
    "msh + climate": ["msh%s%s" % (c, kind) for c in CLIMATES for kind in numbered("Plant", 4) + numbered("Tree", 8)],
    "tUnit": ["tUnit%d%s" % (n, s) for n in UNITS for s in ("", "Color", "Normal", "Death", "DeathColor", "Icon")],
    "tOperation": ["tOperation%d%s" % (n, s) for n in UNITS for s in ("", "Color", "Normal", "Icon")],
    "mdlUnit": numbered("mdlUnit", 3),
    "mdlOperation": numbered("mdlOperation", 3),
    "anmUnit": ["anmUnit%d%s" % (n, kind) for n in UNITS
                for kind in ["Move"] + numbered("Idle", 3) + numbered("Death", 3)],
    "sUnit": ["sUnit%dAck%d" % (n, k) for n in UNITS for k in range(3)],
    # The world scene's, the menu's and the client shell's fixed names.
    "world": ["mshCity0", "mshMegaCity0", "mshPlanet", "mshQuad", "mshunit0torso", "mshUnit2", "mdlUniverse",
              "tShadowMask", "tFogOfWarMask", "tCity0", "tCity0Normal", "tCity0Streets", "tMegaCity0Streets",
              "tCityNameFrame", "tMovementLine", "tSnow", "tRain", "tDust", "tSnowChunks", "tGrassChunks",
              "tDirtChunks", "tMudChunks", "tBlood", "tPlasma", "tGenericExplosion", "tNuclearExplosion", "tStars",
              "tNebula", "tPlanet", "tPlanetNormal", "tAtmosphere", "tLogoEagle", "tLogoTitle", "tSmoke",
              "sMegaExplosion", "sScreams"],
    "world shaders": ["gls" + name for name in (
        "Ground", "Groundmap", "Mask", "FogOfWar", "Illumination", "Feature", "Default", "Water", "ShadowMap",
        "ShadowMapAlpha", "HorizontalBlur5", "VerticalBlur5", "Universe", "Planet", "Smoke", "Actor")],
    "shell": ["tBlack", "tNuvraStudiosLogo", "tLoading", "tLoadingDot", "tCursorBody", "tCursorTip", "tSurface",
              "tPane", "tField", "tHighlight", "tBar", "tArrow", "tCross", "tPoint", "tEmpire", "tCommander",
              "tAmbassador", "tWar", "tVictory", "tDefeat", "tBattleDetected", "tBattleWon", "tBattleLost",
              "tBattleDraw", "tBomberCrashed", "tDropPodLanded", "tExplosionDetected", "tPlayerDefeated",
              "tPlayerVictorious", "tSatelliteDeployed", "tShadow", "tActorSizeFrame", "tGlow", "tZeroThrees",
              "sBeep", "sClick", "sError", "sWelcomeCommander", "s10SecondsRemaining", "mMenu", "mVictory",
              "mDefeat", "fntZeroThreesOutline"],
}
# Names the code registers itself: render targets and their frame buffers,
# meshes built at run time, the updater's picture and the built-in font.
REGISTERED = {
    "tFrame", "tBloomResult", "tBloomSmall", "tBloomBlur", "tBloomSmallBlur1", "tBloomSmallBlur2",
    "tDesaturationResult", "tShadowMapColor", "tShadowMapBuffer", "tShadowMapDepth", "tMenuLightning",
    "tHeightmap", "tPlainsGroundMap", "tMountainGroundMap", "tFogOfWarMap", "tUpdater",
    "mshGround", "mshVegetation", "mshGrid", "fntZeroThrees",
}

# Comments, character literals and string literals, in the order they start.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|\'(?:\\.|[^\'\\\n])*\'|"((?:\\.|[^"\\\n])*)"', re.S)


def requested(sources):
    """Maps each resource-like literal of the sources to the places that use it."""
    uses = {}
    for root in SOURCE_ROOTS:
        for path in sorted((sources / root).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or "Tests" in path.relative_to(sources).parts:
                continue
            text = path.read_text(encoding="utf-8")
            for match in TOKEN.finditer(text):
                literal = match.group(1)
                if literal is not None and NAME.fullmatch(literal):
                    line = text.count("\n", 0, match.start()) + 1
                    uses.setdefault(literal, []).append("%s:%d" % (path.relative_to(sources), line))
    return uses


def present(data):
    """Every resource name the files below the data folder give."""
    names = set()
    for prefix, (folder, extension) in KINDS.items():
        for path in (data / folder).glob("*" + extension):
            names.add(prefix + path.stem)
    for model in (data / "Models").glob("*.mdl"):
        for line in model.read_text(encoding="ascii").splitlines():
            line = line.split("//", 1)[0].strip()
            if line.startswith("[") and line.endswith("]") and line != "[Origins]":
                names.add("msh" + line[1:-1])
    return names


def missing(sources, data):
    """(name, where) of every requested name that no file gives, in order."""
    needed = {name: ["the table of %s" % stem] for stem, names in FAMILIES.items() for name in names}
    for literal, places in requested(sources).items():
        if literal in REGISTERED or literal in FAMILIES:
            continue
        needed.setdefault(literal, []).extend(places)
    have = present(data)
    return [(name, places) for name, places in sorted(needed.items()) if name not in have]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("repository", type=pathlib.Path)
    parser.add_argument("--sources", type=pathlib.Path, help="read the sources below this folder instead")
    parser.add_argument("--data", type=pathlib.Path, help="the data folder, instead of the repository's Data/")
    arguments = parser.parse_args()
    sources = arguments.sources or arguments.repository
    data = arguments.data or arguments.repository / "Data"
    lacking = missing(sources, data)
    for name, places in lacking:
        print('"%s" does not exist in %s; requested in %s' % (name, data, ", ".join(places)))
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main())
