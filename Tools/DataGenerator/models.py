"""Every model file of Data/Models/.

- Unit0.mdl to Unit2.mdl, Operation0.mdl to Operation2.mdl: the actors (actors.py).
- City0.mdl, MegaCity0.mdl: the settlements' buildings (cities.py), parts
  "City0" and "MegaCity0".
- ArcticVegetation.mdl, DesertVegetation.mdl, TropicalVegetation.mdl: the
  climates' plants and trees (vegetation.py), parts such as "ArcticTree5".
- Planet.mdl: the menu's planet, a sphere of radius 80 whose texture
  coordinates wrap once round its axis (z), part "Planet". The menu scales it
  by 0.0072 and turns its axis upright.
- Quad.mdl: the square from (-1, -1) to (1, 1) facing +z, part "Quad", the
  planet's glow.
- Universe.mdl: the menu's sky, part "Universe": a panel curved round the
  menu camera. The menu draws it with the camera's axes (model x into the
  picture, y to the left, z up) at 0.015 of its size, so it stands 100 units
  (1.5 after scaling) behind the planet and in front of the far plane, and
  covers the picture at every aspect up to 21:9.

Part names share one name space: no two files use the same one.
"""

import functools
import math

import actors
import cities
import vegetation
from meshes import Model, Part, Region


def model_path(stem):
    return "Data/Models/%s.mdl" % stem


def actor_model(name):
    return {model_path(name): actors.MODELS[name]().text("The %s model" % name)}


def city_model(name):
    return {model_path(name): Model([cities.city_part(name)]).text("The %s settlement" % name)}


def vegetation_model(climate):
    return {model_path(climate + "Vegetation"): Model(vegetation.vegetation_parts(climate))
            .text("The %s plants and trees" % climate)}


def menu_models():
    whole = Region((0, 0, 256, 256))
    planet = Part("Planet")
    planet.sphere((0, 0, 0), 80.0, 16, 32, whole)
    quad = Part("Quad")
    quad.quad([(-1, -1, 0), (1, -1, 0), (1, 1, 0), (-1, 1, 0)], whole)
    universe = Part("Universe")
    columns, rows = 12, 6
    half_width, half_height = 300.0, 140.0

    def point(i, j):
        s, t = i / columns, j / rows
        side = (0.5 - s) * 2 * half_width  # model y grows to the picture's left
        up = (0.5 - t) * 2 * half_height
        depth = 100.0 + 18.0 * (2 * s - 1) ** 2 + 6.0 * (2 * t - 1) ** 2
        return (depth, side, up)

    for j in range(rows):
        for i in range(columns):
            region = Region((256 * i / columns, 256 * j / rows, 256 * (i + 1) / columns, 256 * (j + 1) / rows))
            # Facing the camera, which looks along +x.
            universe.quad([point(i, j + 1), point(i + 1, j + 1), point(i + 1, j), point(i, j)], region)
    return {
        model_path("Planet"): Model([planet]).text("The menu's planet"),
        model_path("Quad"): Model([quad]).text("A square for glows"),
        model_path("Universe"): Model([universe]).text("The menu's sky"),
    }


def jobs():
    out = [functools.partial(actor_model, name) for name in actors.MODELS]
    out += [functools.partial(city_model, name) for name in cities.PLANS]
    out += [functools.partial(vegetation_model, climate) for climate in vegetation.CLIMATE_PLANTS]
    out.append(menu_models)
    return out
