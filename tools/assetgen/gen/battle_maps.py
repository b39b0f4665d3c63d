"""Battle maps: the lane maps (map/T<name>.tmx) and their far backgrounds
(map/T<name>_1.tmx), with the tileset pictures they use.

A lane map is 800 px tall in 50 px tiles, rows counted from the top as Tiled
does. The battle puts lane k's units with their middle on y = 150 + 100k
(y up), so their feet stand on y = 100 + 100k: each lane is a dirt road two
tiles tall whose middle is that foot line, the band the player drops cards
into. Above the fourth lane a forest edge closes the field; the three top
rows are left empty so that the far background shows through.

Tileset strips are 400 px wide and drawn periodically, so that a strip
repeated along the map has no seam; the variants of one strip share their
edges (the same tree stands across the strip's end, the road's border has the
same profile), so that they can follow one another in any order.

The far background is one painted panorama cut into tiles; the battle scrolls
it at 0.4 times the lane map's speed, so it is about 1280 + 0.4 x (lane map
width - 1280) px wide.
"""

import base64
import math
import random
import struct
import zlib

from gen.ui_city import (
    BLUE,
    BLUE_DARK,
    GOLD,
    INK,
    RED,
    RED_DARK,
    Look,
    Pic,
    blobs,
    circle,
    cloud,
    crenels,
    crown_mark,
    ellipse,
    group,
    horns_mark,
    line,
    mountains,
    num,
    path,
    poly,
    rect,
    render,
    round_tower,
)

TILE = 50
ROWS = 16  # 800 px
STRIP = 400  # px of one tileset strip (8 tiles)
COLS = STRIP // TILE

# y (y up) of the middle of each lane's units, and where their feet stand
LANE_Y = (250, 350, 450, 550)


class Season:
    """The colours of one map's ground."""

    def __init__(self, grass, grass_dark, grass_light, dirt, dirt_edge, dirt_light, forest, forest_light, flowers):
        self.grass = grass
        self.grass_dark = grass_dark
        self.grass_light = grass_light
        self.dirt = dirt
        self.dirt_edge = dirt_edge
        self.dirt_light = dirt_light
        self.forest = forest
        self.forest_light = forest_light
        self.flowers = flowers


SPRING = Season(
    grass="#8cc455",
    grass_dark="#6aa640",
    grass_light="#a6d86a",
    dirt="#d8b47a",
    dirt_edge="#a88352",
    dirt_light="#e8cd98",
    forest="#4f9a3a",
    forest_light="#68b447",
    flowers=("#ff8fb0", "#ffe066", "#ffffff", "#b38cff"),
)
SUMMER = Season(
    grass="#9cc257",
    grass_dark="#7aa43e",
    grass_light="#b8d670",
    dirt="#cfa56a",
    dirt_edge="#9a7445",
    dirt_light="#e0c088",
    forest="#4a8c36",
    forest_light="#62a642",
    flowers=("#ffd04a", "#ffffff", "#ff9a5a", "#f2e9a0"),
)

AUTUMN = Season(
    grass="#c4a94e",
    grass_dark="#9a7f34",
    grass_light="#dcc470",
    dirt="#b98a58",
    dirt_edge="#7f5a34",
    dirt_light="#d4a878",
    forest="#c8641e",
    forest_light="#e89a36",
    flowers=("#e8502a", "#f2b632", "#a8341c", "#f6d36a"),
)
WINTER = Season(
    grass="#e6eef4",
    grass_dark="#a9bccb",
    grass_light="#ffffff",
    dirt="#b7b0a6",
    dirt_edge="#7e776e",
    dirt_light="#d8d3cb",
    forest="#2f5e4c",
    forest_light="#e8f2f6",
    flowers=("#ffffff", "#cfe4f2", "#ffffff", "#b8d4e8"),
)
DESERT = Season(
    grass="#e6c886",
    grass_dark="#bf9a58",
    grass_light="#f4dca4",
    dirt="#c98c52",
    dirt_edge="#8f5a2c",
    dirt_light="#e0a970",
    forest="#7f9a3e",
    forest_light="#a4b852",
    flowers=("#f08a3a", "#ffffff", "#e04a4a", "#f6d36a"),
)
MARSH = Season(
    grass="#6f8a4a",
    grass_dark="#4c6432",
    grass_light="#8ca45e",
    dirt="#7c6a4a",
    dirt_edge="#4e4028",
    dirt_light="#968462",
    forest="#34502e",
    forest_light="#4a6a3a",
    flowers=("#d8e070", "#ffffff", "#9ab4d0", "#c0a0d0"),
)
ASH = Season(
    grass="#8e8a80",
    grass_dark="#64605a",
    grass_light="#a8a49a",
    dirt="#5e5550",
    dirt_edge="#3a3230",
    dirt_light="#7a706a",
    forest="#4a4440",
    forest_light="#625a54",
    flowers=("#ff6a2a", "#ffb03a", "#e0401a", "#ffd06a"),
)
NIGHT = Season(
    grass="#3e6a58",
    grass_dark="#2a4c40",
    grass_light="#4f806c",
    dirt="#6a6a7e",
    dirt_edge="#40404e",
    dirt_light="#84849a",
    forest="#1e3c40",
    forest_light="#2c5256",
    flowers=("#ffe89a", "#c8d8ff", "#ffffff", "#a8b8f0"),
)


# --- periodic drawing ----------------------------------------------------------------------------


def periodic(draw, x, *args, **kw):
    """draw(x, ...) at x and shifted by one strip either way, so that shapes crossing an end wrap round."""
    return "".join(draw(x + dx, *args, **kw) for dx in (-STRIP, 0, STRIP))


def edge_profile(x, base, amp, seed):
    """A wavy border line that repeats every STRIP px (whole harmonics only)."""
    rng = random.Random(seed)
    y = base
    for k in (1, 2, 3, 5):
        phase = rng.uniform(0, 2 * math.pi)
        y += amp / k * math.sin(2 * math.pi * k * x / STRIP + phase)
    return y


def tuft(x, y, color, s=1.0):
    return path(
        f"M{num(x - 4 * s)} {num(y)} L{num(x - 2 * s)} {num(y - 6 * s)} M{num(x)} {num(y)} L{num(x + 1 * s)} "
        f"{num(y - 8 * s)} M{num(x + 4 * s)} {num(y)} L{num(x + 5 * s)} {num(y - 5 * s)}",
        "none",
        stroke=color,
        sw=1.6,
    )


def flower(x, y, color, s=1.0):
    petals = "".join(
        circle(x + 2.6 * s * math.cos(a), y + 2.6 * s * math.sin(a), 2.1 * s, color, sw=0)
        for a in (i * 2 * math.pi / 5 for i in range(5))
    )
    return petals + circle(x, y, 1.4 * s, GOLD, sw=0)


def pebble(x, y, r, fill, edge):
    return ellipse(x, y, r, r * 0.62, fill, stroke=edge, sw=1.2)


# --- the ground tileset --------------------------------------------------------------------------


def grass_strip(season, seed, y0):
    """One 400 x 50 strip of grass at y0 of the tileset picture."""
    rng = random.Random(seed)
    out = [rect(0, y0, STRIP, TILE, season.grass, sw=0)]
    # features stay clear of the strip's top and bottom so that stacked rows meet on plain grass
    for _ in range(5):
        x, y = rng.uniform(30, STRIP - 30), y0 + rng.uniform(18, 32)
        out.append(ellipse(x, y, rng.uniform(18, 30), rng.uniform(5, 8), season.grass_light, sw=0, opacity=0.35))
    for _ in range(9):
        x, y = rng.uniform(12, STRIP - 12), y0 + rng.uniform(16, 42)
        out.append(tuft(x, y, season.grass_dark))
    for _ in range(3):
        x, y = rng.uniform(14, STRIP - 14), y0 + rng.uniform(14, 38)
        out.append(flower(x, y, rng.choice(season.flowers), 0.9))
    return out


ROAD_TOP = 11  # grass kept above the dirt in the road's upper tile
ROAD_BOTTOM = 89  # where the dirt ends in the road's two tiles (of 100)


def road_pair(pic, season, seed, y0):
    """A 400 x 100 dirt road at y0; its upper half is the road's top tile row, its lower half the bottom row."""
    rng = random.Random(seed)
    xs = [i * 4 for i in range(STRIP // 4 + 1)]
    top = [(x, y0 + edge_profile(x, ROAD_TOP, 3.0, 71)) for x in xs]
    bottom = [(x, y0 + edge_profile(x, ROAD_BOTTOM, 3.0, 72)) for x in xs]
    outline = top + list(reversed(bottom))
    d = "M" + " L".join(f"{num(x)} {num(y)}" for x, y in outline) + " Z"
    out = [rect(0, y0, STRIP, 100, season.grass, sw=0)]
    # the grass margins: a few tufts on each side, clear of the strip's ends
    for _ in range(6):
        out.append(tuft(rng.uniform(20, STRIP - 20), y0 + rng.uniform(5, 8), season.grass_dark, 0.7))
        out.append(tuft(rng.uniform(20, STRIP - 20), y0 + rng.uniform(97, 99), season.grass_dark, 0.7))
    out.append(path(d, season.dirt, stroke="none", sw=0))
    # the road's border, open at the strip's ends so the next strip continues it
    for edge in (top, bottom):
        out.append(
            path("M" + " L".join(f"{num(x)} {num(y)}" for x, y in edge), "none", stroke=season.dirt_edge, sw=2.2)
        )
    clip = pic.clip(path(d, "#000", sw=0))
    inner = []
    # two wheel ruts along the road
    for base, seed_r in ((y0 + 38, 73), (y0 + 64, 74)):
        ys = [(x, base + edge_profile(x, 0, 1.6, seed_r)) for x in xs]
        inner.append(
            path("M" + " L".join(f"{num(x)} {num(y)}" for x, y in ys), "none", stroke=season.dirt_edge, sw=2.5,
                 opacity=0.35)
        )
        inner.append(
            path("M" + " L".join(f"{num(x)} {num(y + 3)}" for x, y in ys), "none", stroke=season.dirt_light, sw=2,
                 opacity=0.6)
        )
    # pale patches, pebbles and a puddle, all clear of the strip's ends
    for _ in range(4):
        x, y = rng.uniform(40, STRIP - 40), y0 + rng.uniform(28, 72)
        inner.append(ellipse(x, y, rng.uniform(20, 36), rng.uniform(6, 10), season.dirt_light, sw=0, opacity=0.5))
    for _ in range(14):
        x, y = rng.uniform(10, STRIP - 10), y0 + rng.uniform(18, 82)
        inner.append(pebble(x, y, rng.uniform(1.8, 3.6), season.dirt_light, season.dirt_edge))
    if seed % 2:  # one of the two variants has a puddle, so that they do not repeat in step
        x, y = rng.uniform(80, STRIP - 80), y0 + rng.uniform(40, 60)
        inner.append(ellipse(x, y, 22, 6, "#9cc2d8", stroke=season.dirt_edge, sw=1.5, opacity=0.85))
        inner.append(ellipse(x - 6, y - 1.5, 8, 1.6, "#ffffff", sw=0, opacity=0.6))
    out.append(group(inner, clip_path=clip))
    return out


def tree_band(season, seed, y0):
    """A 400 x 100 forest edge at y0: tree tops in the upper half (clear sky above), the trees' feet and the
    grass they stand on in the lower half."""
    rng = random.Random(seed)
    out = [rect(0, y0 + 78, STRIP, 22, season.grass, sw=0)]
    trees = [(0.0, 58.0, 26.0)]  # the tree that every variant has across the strip's end
    x = 34.0
    while x < STRIP - 34:
        trees.append((x, rng.uniform(50, 62), rng.uniform(20, 28)))
        x += rng.uniform(26, 36)
    back = []
    for tx, ty, r in trees:
        back += [(tx + dx, y0 + ty + dy, rr) for dx, dy, rr in ((0, 0, r), (-r * 0.7, 10, r * 0.7), (r * 0.7, 10,
            r * 0.7))]
    wrapped = []
    for cx, cy, r in back:
        for dx in (-STRIP, 0, STRIP):
            wrapped.append((cx + dx, cy, r))
    out.append(blobs(wrapped, season.forest, sw=2.5))
    out.append(
        blobs([(cx - r * 0.2, cy - r * 0.25, r * 0.68) for cx, cy, r in wrapped], season.forest_light,
              edge=season.forest_light, sw=0)
    )
    # trunks between the crowns and a dark band where the forest meets the field
    for tx, ty, r in trees:
        out.append(periodic(lambda x: rect(x - 3, y0 + ty + r * 0.6, 6, 14, "#7a4c2a", sw=1.8), tx))
    out.append(rect(0, y0 + 80, STRIP, 5, season.grass_dark, sw=0, opacity=0.6))
    for _ in range(8):
        out.append(tuft(rng.uniform(14, STRIP - 14), y0 + rng.uniform(92, 97), season.grass_dark, 0.8))
    return out


GROUND_ROWS = {
    # tileset row -> what it holds
    "grass": (0, 1),
    "road_top": (2, 4),
    "road_bottom": (3, 5),
    "tree_top": (6, 8),
    "tree_base": (7, 9),
}


def ground_tileset(season):
    """400 x 500: rows 0-1 grass, 2-3 and 4-5 two road variants (top, bottom), 6-7 and 8-9 two forest edges."""
    pic = Pic(STRIP, 10 * TILE)
    pic.add(grass_strip(season, 1, 0), grass_strip(season, 2, TILE))
    pic.add(road_pair(pic, season, 3, 2 * TILE), road_pair(pic, season, 4, 4 * TILE))
    pic.add(tree_band(season, 5, 6 * TILE), tree_band(season, 6, 8 * TILE))
    return pic


# --- decorations ---------------------------------------------------------------------------------


def decor_tile(kind, season, x0, y0):
    """One 50 x 50 decoration, standing on y0 + 42."""
    cx, gy = x0 + 25, y0 + 42
    shadow = ellipse(cx + 2, gy + 1, 14, 3.5, "#000000", sw=0, opacity=0.16)
    if kind == "bush":
        return shadow + blobs([(cx - 9, gy - 8, 9), (cx + 8, gy - 9, 10), (cx, gy - 16, 11)], season.forest,
            sw=2.2) + blobs(
            [(cx - 3, gy - 18, 6), (cx + 6, gy - 12, 5)], season.forest_light, edge=season.forest_light, sw=0)
    if kind == "rock":
        return shadow + path(
            f"M{num(cx - 15)} {num(gy)} Q{num(cx - 16)} {num(gy - 14)} {num(cx - 4)} {num(gy - 18)} "
            f"Q{num(cx + 12)} {num(gy - 20)} {num(cx + 15)} {num(gy)} Z", "#b3aca0", sw=2.2) + path(
            f"M{num(cx - 2)} {num(gy - 16)} Q{num(cx + 9)} {num(gy - 17)} {num(cx + 12)} {num(gy - 4)}", "none",
            stroke="#ffffff", sw=2, opacity=0.5)
    if kind == "rocks":
        return shadow + ellipse(cx - 7, gy - 5, 9, 6, "#a9a296", sw=2) + ellipse(cx + 8, gy - 4, 7, 5, "#bdb6aa", sw=2)
    if kind == "flowers":
        out = tuft(cx - 8, gy, season.grass_dark) + tuft(cx + 7, gy - 1, season.grass_dark)
        for dx, dy, i in ((-9, -10, 0), (0, -14, 1), (9, -9, 2), (3, -5, 3)):
            out += line(cx + dx, gy, cx + dx, gy + dy + 2, stroke=season.grass_dark, sw=1.5)
            out += flower(cx + dx, gy + dy, season.flowers[i % len(season.flowers)], 1.2)
        return out
    if kind == "tufts":
        return "".join(tuft(cx + dx, gy + dy, season.grass_dark, 1.3) for dx, dy in ((-12, 0), (0, -3), (11, 1)))
    if kind == "stump":
        return shadow + rect(cx - 9, gy - 12, 18, 12, "#8a5a34", sw=2.2) + ellipse(cx, gy - 12, 9, 3.5, "#d9b27a",
                                                                                      sw=2) + circle(cx, gy - 12, 2,
                                                                                                     "#a07040", sw=0)
    if kind == "mushrooms":
        out = ""
        for dx, h, r in ((-6, 10, 6), (6, 7, 4.5)):
            out += rect(cx + dx - 2, gy - h, 4, h, "#f6e7c1", sw=1.6)
            out += path(f"M{num(cx + dx - r)} {num(gy - h)} Q{num(cx + dx)} {num(gy - h - r * 1.6)} "
                        f"{num(cx + dx + r)} {num(gy - h)} Z", RED, sw=1.8)
            out += circle(cx + dx - r * 0.3, gy - h - r * 0.5, 1.2, "#ffffff", sw=0)
        return shadow + out
    if kind == "arrows":  # spent arrows stuck in the ground
        out = ""
        for dx, a in ((-8, -18), (2, 12), (10, -6)):
            t = math.radians(a)
            x1, y1 = cx + dx + 22 * math.sin(t), gy - 22 * math.cos(t)
            out += line(cx + dx, gy, x1, y1, stroke="#8a5a34", sw=2.2)
            out += poly([(x1, y1), (x1 - 4 * math.cos(t) - 3 * math.sin(t), y1 + 4 * math.sin(t) + 5),
                         (x1 + 4 * math.cos(t) - 3 * math.sin(t), y1 - 4 * math.sin(t) + 5)], "#f4f1ea", sw=1.2)
        return out
    if kind == "helmet":  # a lost helmet
        return shadow + path(f"M{num(cx - 11)} {num(gy)} Q{num(cx - 11)} {num(gy - 16)} {num(cx)} {num(gy - 16)} "
                             f"Q{num(cx + 11)} {num(gy - 16)} {num(cx + 11)} {num(gy)} Z", "#c7d0da", sw=2.2) + line(
            cx - 12, gy - 1, cx + 12, gy - 1, stroke=INK, sw=3) + rect(cx - 2, gy - 16, 4, 12, "#8d9bb0", sw=0)
    if kind == "wheel":  # a broken cart wheel lying in the grass
        out = ellipse(cx, gy - 6, 15, 7, "none", stroke="#8a5a34", sw=4)
        for a in range(0, 180, 45):
            t = math.radians(a)
            out += line(cx, gy - 6, cx + 14 * math.cos(t), gy - 6 + 6.5 * math.sin(t), stroke="#6e4422", sw=2)
        return shadow + out + ellipse(cx, gy - 6, 15, 7, "none", stroke=INK, sw=1.2, opacity=0.6)
    if kind == "banner":  # a fallen red banner
        return shadow + line(cx - 16, gy - 2, cx + 16, gy - 8, stroke="#6e4422", sw=3) + path(
            f"M{num(cx - 8)} {num(gy - 4)} L{num(cx + 8)} {num(gy - 7)} L{num(cx + 10)} {num(gy + 2)} "
            f"L{num(cx - 6)} {num(gy + 4)} Z", RED, sw=1.8)
    if kind == "fence":
        out = ""
        for dx in (-16, 0, 16):
            out += rect(cx + dx - 3, gy - 20, 6, 20, "#a8744a", sw=1.8)
        out += rect(cx - 24, gy - 16, 48, 4, "#c08a5a", sw=1.6) + rect(cx - 24, gy - 8, 48, 4, "#c08a5a", sw=1.6)
        return shadow + out
    if kind == "leaves":  # a heap of fallen leaves
        out = shadow
        for dx, dy, i in ((-10, -3, 0), (0, -6, 1), (10, -2, 2), (-4, -1, 3), (6, -8, 0), (-12, -8, 1)):
            out += ellipse(cx + dx, gy + dy, 6, 3.2, season.flowers[i], stroke=INK, sw=1, transform=f"rotate({dx * 4} "
                           f"{num(cx + dx)} {num(gy + dy)})")
        return out
    if kind == "haystack":
        return shadow + path(f"M{num(cx - 16)} {num(gy)} Q{num(cx - 16)} {num(gy - 26)} {num(cx)} {num(gy - 28)} "
                             f"Q{num(cx + 16)} {num(gy - 26)} {num(cx + 16)} {num(gy)} Z", "#e2c060", sw=2.2) + "".join(
            line(cx + dx, gy - 2, cx + dx * 0.6, gy - 22, stroke="#b08a34", sw=1.4) for dx in (-10, -4, 2, 8))
    if kind == "snowrock":
        return shadow + path(
            f"M{num(cx - 15)} {num(gy)} Q{num(cx - 16)} {num(gy - 14)} {num(cx - 4)} {num(gy - 18)} "
            f"Q{num(cx + 12)} {num(gy - 20)} {num(cx + 15)} {num(gy)} Z", "#8e98a4", sw=2.2) + path(
            f"M{num(cx - 13)} {num(gy - 9)} Q{num(cx - 12)} {num(gy - 17)} {num(cx - 4)} {num(gy - 18)} "
            f"Q{num(cx + 10)} {num(gy - 20)} {num(cx + 13)} {num(gy - 8)} Q{num(cx)} {num(gy - 12)} {num(cx - 13)} "
            f"{num(gy - 9)} Z", "#ffffff", sw=1.4)
    if kind == "snowpine":
        from gen.ui_city import pine
        return shadow + rect(cx - 2.5, gy - 8, 5, 8, "#6e4422", sw=1.4) + pine(cx, gy - 6, 34, season.forest, sw=1.8) + \
            poly([(cx - 7, gy - 28), (cx + 7, gy - 28), (cx, gy - 40)], "#ffffff", sw=0) + \
            poly([(cx - 10, gy - 16), (cx + 10, gy - 16), (cx, gy - 24)], "#ffffff", sw=0, opacity=0.9)
    if kind == "cactus":
        return shadow + rect(cx - 4, gy - 30, 8, 30, "#5e8a3a", sw=2, r=4) + path(
            f"M{num(cx - 4)} {num(gy - 14)} L{num(cx - 11)} {num(gy - 14)} L{num(cx - 11)} {num(gy - 24)}", "none",
            stroke="#5e8a3a", sw=5) + path(f"M{num(cx + 4)} {num(gy - 18)} L{num(cx + 10)} {num(gy - 18)} "
                                           f"L{num(cx + 10)} {num(gy - 27)}", "none", stroke="#5e8a3a", sw=5)
    if kind == "skull":  # the bleached skull of a beast
        return shadow + ellipse(cx, gy - 6, 11, 7, "#f4ecd8", sw=2) + circle(cx - 4, gy - 7, 2.2, INK, sw=0) + circle(
            cx + 4, gy - 7, 2.2, INK, sw=0) + path(f"M{num(cx - 10)} {num(gy - 9)} Q{num(cx - 20)} {num(gy - 14)} "
                                                    f"{num(cx - 18)} {num(gy - 22)}", "none", stroke="#f4ecd8", sw=3) + \
            path(f"M{num(cx + 10)} {num(gy - 9)} Q{num(cx + 20)} {num(gy - 14)} {num(cx + 18)} {num(gy - 22)}", "none",
                 stroke="#f4ecd8", sw=3)
    if kind == "reeds":
        out = ""
        for dx, h in ((-10, 26), (-4, 32), (2, 24), (8, 30), (13, 22)):
            out += line(cx + dx, gy, cx + dx + 2, gy - h, stroke=season.grass_dark, sw=2)
            out += ellipse(cx + dx + 2, gy - h, 2.2, 5, "#7a5230", sw=0)
        return out
    if kind == "puddle":
        return ellipse(cx, gy - 4, 20, 6, "#5a7890", stroke=season.dirt_edge, sw=1.5, opacity=0.9) + ellipse(
            cx - 6, gy - 5, 7, 1.6, "#d8e8f0", sw=0, opacity=0.7)
    if kind == "deadtree":
        return shadow + path(f"M{num(cx - 3)} {num(gy)} L{num(cx - 2)} {num(gy - 30)} L{num(cx - 12)} {num(gy - 40)} "
                             f"M{num(cx - 2)} {num(gy - 22)} L{num(cx + 10)} {num(gy - 34)} M{num(cx + 4)} "
                             f"{num(gy - 28)} L{num(cx + 6)} {num(gy - 42)}", "none", stroke="#2e2622", sw=3.5)
    if kind == "embers":  # a smouldering patch
        out = ellipse(cx, gy - 3, 16, 5, "#2e2622", sw=0, opacity=0.8)
        for dx, dy, r in ((-8, -4, 2.2), (-1, -2, 3), (7, -5, 2), (3, -9, 1.6), (-5, -12, 1.2)):
            out += circle(cx + dx, gy + dy, r, "#ff8a2a", sw=0) + circle(cx + dx, gy + dy, r * 0.5, "#ffe066", sw=0)
        return out
    if kind == "campfire":
        from gen.ui_city import fire
        out = shadow
        for a in (-30, 30, 0):
            t = math.radians(a)
            out += line(cx - 12 * math.cos(t), gy - 2 + 3 * math.sin(t), cx + 12 * math.cos(t), gy - 2 - 3 * math.sin(t),
                        stroke="#6e4422", sw=4)
        return circle(cx, gy - 12, 22, "#ffb040", sw=0, opacity=0.25) + out + fire(cx, gy - 2, 0.4)
    if kind == "lantern":  # a post with a lantern
        return shadow + rect(cx - 2, gy - 34, 4, 34, "#4a3a2c", sw=1.4) + circle(cx + 7, gy - 28, 12, "#ffe89a", sw=0,
                                                                             opacity=0.3) + rect(
            cx + 3, gy - 33, 8, 10, "#ffe89a", sw=1.6, r=2) + line(cx, gy - 34, cx + 7, gy - 34, stroke=INK, sw=2)
    raise ValueError(kind)


DECOR = ("bush", "rock", "rocks", "flowers", "tufts", "stump", "mushrooms", "arrows", "helmet", "wheel", "banner",
         "fence", "leaves", "haystack", "snowrock", "snowpine", "cactus", "skull", "reeds", "puddle", "deadtree",
         "embers", "campfire", "lantern")
DECOR_ROWS = (len(DECOR) + 7) // 8


def decor_tileset(season):
    pic = Pic(8 * TILE, DECOR_ROWS * TILE)
    for i, kind in enumerate(DECOR):
        pic.add(decor_tile(kind, season, (i % 8) * TILE, (i // 8) * TILE))
    return pic


# --- far backgrounds -----------------------------------------------------------------------------

FAR_TILE = 100
HORIZON = 140  # the far hills' line in the panorama: about where the forest edge of the lane map begins


def far_castle(x, y, s, team):
    """A small castle on the horizon, base centre (x, y)."""
    if team == "red":
        look = Look(roof=(RED, RED_DARK), stone="#cbb8a0", stone_top="#e0cdb0")
        color, dark, mark = RED, RED_DARK, lambda cx, cy, r: horns_mark(cx, cy, r)
    else:
        look = Look(roof=(BLUE, BLUE_DARK))
        color, dark, mark = BLUE, BLUE_DARK, lambda cx, cy, r: crown_mark(cx, cy, r)
    body = [
        rect(-70, -60, 140, 60, look.stone, sw=3),
        rect(-74, -68, 148, 10, look.stone_top, sw=3),
        crenels(-74, 74, -68, look, size=10, gap=7),
        round_tower(-70, 0, 18, -96, look, roof_height=40, flag=color),
        round_tower(70, 0, 18, -96, look, roof_height=40),
        round_tower(0, -40, 22, -126, look, roof_height=52, flag=color),
        path("M-14 0 L-14 -22 Q-14 -34 0 -34 Q14 -34 14 -22 L14 0 Z", look.door, sw=2.5),
        mark(0, -84, 7),
    ]
    return group("".join(body), transform=f"translate({num(x)},{num(y)}) scale({num(s)})")


class Sky:
    """The far background's colours and weather."""

    def __init__(self, sky, far, near, snow, hill1, hill2, cloud_light, cloud_shade, clouds=1.0, weather=None,
                 moon=False):
        self.sky = sky
        self.far, self.near, self.snow = far, near, snow
        self.hill1, self.hill2 = hill1, hill2
        self.cloud_light, self.cloud_shade = cloud_light, cloud_shade
        self.clouds = clouds  # clouds per 300 px
        self.weather = weather  # None, "snow", "rain", "leaves", "haze", "embers", "stars"
        self.moon = moon


SKIES = {
    "day": Sky([(0, "#7fc0ef"), (0.5, "#cfeaf5"), (1, "#e8f5f2")], "#a9c7dc", "#93b3cf", "#eef6fb", "#8cc455",
               "#79b24c", "#ffffff", "#e2f0f8"),
    "evening": Sky([(0, "#8fb6e8"), (0.45, "#f5d6a8"), (0.7, "#f7c38c"), (1, "#e9b07a")], "#a8a6c8", "#8e95b8",
                   "#f4efe8", "#86b25a", "#74a24c", "#fff3e2", "#f3d6be"),
    "autumn": Sky([(0, "#9aa8c0"), (0.5, "#d8c8b0"), (1, "#e8d2a8")], "#a89c9c", "#8e8290", "#f0ece6", "#c49a44",
                  "#a8802e", "#f2ece4", "#cfc4bc", clouds=1.6, weather="leaves"),
    "winter": Sky([(0, "#aebfd2"), (0.5, "#dbe4ec"), (1, "#eef2f6")], "#c2cedb", "#a4b4c6", "#ffffff", "#e6eef4",
                  "#d4e0ea", "#f6f8fa", "#d0dae4", clouds=2.0, weather="snow"),
    "desert": Sky([(0, "#e0a060"), (0.4, "#f4c880"), (1, "#fbe6b0")], "#d49a6a", "#c0825a", None, "#e2bc78",
                  "#d4aa64", "#fff0d8", "#f4d4a8", clouds=0.4, weather="haze"),
    "marsh": Sky([(0, "#5c6a74"), (0.5, "#8a9698"), (1, "#a8b0aa")], "#76848a", "#637278", None, "#6f8a4a",
                 "#5e7a40", "#b4bcc0", "#8e989c", clouds=2.4, weather="rain"),
    "ash": Sky([(0, "#3a2a2e"), (0.5, "#8a4a3a"), (1, "#c4764a")], "#5a4a4a", "#4a3c3c", None, "#7e7870", "#6c665e",
               "#8a7a78", "#6a5a58", clouds=1.2, weather="embers"),
    "night": Sky([(0, "#0e1638"), (0.6, "#2a3a6a"), (1, "#4a5a86")], "#36406a", "#2a3458", "#c8d0e8", "#2e5446",
                 "#244438", "#4a5478", "#363e60", clouds=0.6, weather="stars", moon=True),
}


def weather_marks(sky, width, height, rng):
    """Snow, rain, leaves, haze, embers or stars over the panorama."""
    out = []
    w = sky.weather
    if w == "snow":
        for _ in range(int(width * height / 900)):
            x, y = rng.uniform(0, width), rng.uniform(0, height)
            out.append(circle(x, y, rng.uniform(1.2, 2.8), "#ffffff", sw=0, opacity=rng.uniform(0.6, 0.95)))
    elif w == "rain":
        for _ in range(int(width * height / 700)):
            x, y = rng.uniform(0, width), rng.uniform(0, height)
            out.append(line(x, y, x - 5, y + 16, stroke="#d8e4ec", sw=1.3, opacity=0.55))
    elif w == "leaves":
        colors = ("#e8502a", "#f2b632", "#a8341c")
        for _ in range(int(width / 40)):
            x, y = rng.uniform(0, width), rng.uniform(20, height * 0.8)
            out.append(ellipse(x, y, 4, 2, rng.choice(colors), stroke="none", sw=0,
                               transform=f"rotate({rng.randint(0, 180)} {num(x)} {num(y)})"))
    elif w == "haze":
        for k in range(4):
            y = HORIZON - 30 + k * 14
            out.append(rect(0, y, width, 8, "#fff4dc", sw=0, opacity=0.18))
    elif w == "embers":
        for _ in range(int(width / 14)):
            x, y = rng.uniform(0, width), rng.uniform(0, height)
            out.append(circle(x, y, rng.uniform(1, 2.4), rng.choice(("#ff8a2a", "#ffc24a")), sw=0,
                              opacity=rng.uniform(0.5, 0.9)))
    elif w == "stars":
        for _ in range(int(width / 9)):
            x, y = rng.uniform(0, width), rng.uniform(0, HORIZON - 40)
            out.append(circle(x, y, rng.uniform(0.8, 1.8), "#ffffff", sw=0, opacity=rng.uniform(0.4, 1.0)))
    return out


def far_panorama(width, height, sky, seed):
    """The sky strip behind a lane map: sky, clouds, mountains, hills and the two cities far away."""
    rng = random.Random(seed)
    pic = Pic(width, height)
    far, near, snow = sky.far, sky.near, sky.snow
    hill1, hill2 = sky.hill1, sky.hill2
    pic.add(rect(0, 0, width, height, pic.lin(sky.sky, y2=HORIZON / height), sw=0))
    if sky.moon:
        pic.add(circle(width * 0.62, 46, 40, "#fff6d8", sw=0, opacity=0.15), circle(width * 0.62, 46, 26, "#fff6d8", sw=0))
        pic.add(circle(width * 0.62 - 8, 40, 5, "#e8dcb8", sw=0), circle(width * 0.62 + 7, 54, 3.5, "#e8dcb8", sw=0))
    for i in range(int(width / 300 * sky.clouds)):
        pic.add(cloud(140 + i * 300 / sky.clouds + rng.uniform(-80, 80), rng.uniform(18, 40), rng.uniform(0.28, 0.42),
                      sky.cloud_light, sky.cloud_shade))
    # two mountain ranges, the far one paler and snow-capped
    for color, peak_lo, peak_hi, valley, step, s in ((far, 34, 70, 100, 130, 91), (near, 62, 92, 118, 95, 92)):
        r = random.Random(s)
        pts = [(0, height), (0, r.uniform(peak_hi, valley))]
        x = 0.0
        up = True
        while x < width:
            x += r.uniform(step * 0.6, step * 1.4)
            pts.append((x, r.uniform(peak_lo, peak_hi) if up else r.uniform(peak_hi + 8, valley)))
            up = not up
        pts.append((width, height))
        pic.add(mountains(pts, color, snow=snow if color == far else None))
    # rolling hills, the two cities on the first of them
    for color, y_mid, amp, seed_h in ((hill1, HORIZON - 8, 7, 93), (hill2, HORIZON + 8, 5, 94)):
        xs = list(range(0, width + 20, 20))
        ys = [y_mid + amp * math.sin(x / 180.0 + seed_h) + amp * 0.5 * math.sin(x / 67.0 + seed_h * 2) for x in xs]
        d = f"M0 {height} " + " ".join(f"L{x} {num(y)}" for x, y in zip(xs, ys)) + f" L{width} {height} Z"
        pic.add(path(d, color, sw=0))
        if color == hill1:
            pic.add(far_castle(260, y_mid + 2, 0.42, "blue"), far_castle(width - 330, y_mid + 2, 0.55, "red"))
    pic.add(rect(0, HORIZON + 20, width, height - HORIZON - 20, hill2, sw=0))
    pic.add(*weather_marks(sky, width, height, rng))
    return pic


# --- TMX -----------------------------------------------------------------------------------------


def encode_zlib(gids):
    raw = b"".join(struct.pack("<I", g) for g in gids)
    return base64.b64encode(zlib.compress(raw, 9)).decode("ascii")


def encode_csv(gids, width):
    rows = [",".join(str(g) for g in gids[i : i + width]) for i in range(0, len(gids), width)]
    return "\n" + ",\n".join(rows) + "\n"


def tmx(width, height, tile, tilesets, layers, properties=None):
    """tilesets: (first gid, name, image, image width, image height); layers: (name, gids, encoding)."""
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
        f'width="{width}" height="{height}" tilewidth="{tile}" tileheight="{tile}" infinite="0" '
        f'nextlayerid="{len(layers) + 1}" nextobjectid="1">',
    ]
    if properties:
        out.append(" <properties>")
        for name, value in properties:
            out.append(f'  <property name="{name}" value="{value}"/>')
        out.append(" </properties>")
    for first, name, image, iw, ih in tilesets:
        columns = iw // tile
        out.append(
            f' <tileset firstgid="{first}" name="{name}" tilewidth="{tile}" tileheight="{tile}" '
            f'tilecount="{columns * (ih // tile)}" columns="{columns}">'
        )
        out.append(f'  <image source="{image}" width="{iw}" height="{ih}"/>')
        out.append(" </tileset>")
    for i, (name, gids, encoding) in enumerate(layers):
        assert len(gids) == width * height, name
        out.append(f' <layer id="{i + 1}" name="{name}" width="{width}" height="{height}">')
        if encoding == "csv":
            out.append(f'  <data encoding="csv">{encode_csv(gids, width)}</data>')
        else:
            out.append(f'  <data encoding="base64" compression="zlib">{encode_zlib(gids)}</data>')
        out.append(" </layer>")
    out.append("</map>")
    return "\n".join(out) + "\n"


def row_of_foot(y_up):
    """Tiled row (from the top) whose top edge is at y_up (y up)."""
    return (800 - y_up) // TILE


def lane_rows():
    """For every lane, the rows of its road's top and bottom tiles."""
    out = []
    for lane_y in LANE_Y:
        top = row_of_foot(lane_y)  # the band from lane_y down to lane_y - 100
        out.append((top, top + 1))
    return out


WALL_DEPTH = 200  # px at each end of the map under the city walls, where the roads stop


def lane_map_gids(width_tiles, seed, decor_first, decor_kinds, density):
    rng = random.Random(seed)
    ground = [0] * (width_tiles * ROWS)
    decor = [0] * (width_tiles * ROWS)

    def gid(strip_row, column):
        return 1 + strip_row * COLS + column

    pairs = lane_rows()
    road = {r for pair in pairs for r in pair}
    road_top = {pair[0] for pair in pairs}
    top_lane_row = min(road)
    tree_top, tree_base = top_lane_row - 2, top_lane_row - 1
    blocks = (width_tiles + COLS - 1) // COLS
    wall_tiles = WALL_DEPTH // TILE
    for r in range(ROWS):
        if r < tree_top:
            continue  # open sky: the far background shows
        for b in range(blocks):
            variant = rng.randrange(2)
            # both rows of one road block take the same variant
            road_variant = random.Random(seed * 1000 + b * 17 + (r if r in road_top else r - 1)).randrange(2)
            for c in range(COLS):
                x = b * COLS + c
                if x >= width_tiles:
                    continue
                if r == tree_top:
                    strip = GROUND_ROWS["tree_top"][variant]
                elif r == tree_base:
                    strip = GROUND_ROWS["tree_base"][variant]
                elif r in road and wall_tiles <= x < width_tiles - wall_tiles:
                    strip = GROUND_ROWS["road_top" if r in road_top else "road_bottom"][road_variant]
                else:
                    strip = GROUND_ROWS["grass"][variant]
                ground[r * width_tiles + x] = gid(strip, c)
    # decorations on the grass below the last lane, clear of the walls
    grass_rows = [r for r in range(tree_base + 1, ROWS) if r not in road]
    for r in grass_rows:
        for x in range(wall_tiles + 2, width_tiles - wall_tiles - 2):
            if rng.random() < density:
                kind = rng.choice(decor_kinds)
                decor[r * width_tiles + x] = decor_first + DECOR.index(kind)
    return ground, decor


MAPS = {
    # name -> (width in px, season, sky, decorations, density, seed); chapter c plays on map c
    "99": (3200, SPRING, "day", ("bush", "rock", "flowers", "flowers", "tufts", "mushrooms", "stump"), 0.16, 99),
    "1": (3600, SUMMER, "evening", ("bush", "rock", "rocks", "tufts", "arrows", "helmet", "wheel", "banner", "fence",
                                    "flowers"), 0.14, 1),
    "2": (3600, AUTUMN, "autumn", ("leaves", "leaves", "haystack", "stump", "mushrooms", "rock", "arrows", "banner",
                                   "fence"), 0.15, 2),
    "3": (3600, WINTER, "winter", ("snowrock", "snowpine", "snowpine", "rocks", "helmet", "arrows", "stump"), 0.13, 3),
    "4": (3700, DESERT, "desert", ("cactus", "cactus", "skull", "rocks", "rock", "wheel", "arrows"), 0.11, 4),
    "5": (3700, MARSH, "marsh", ("reeds", "reeds", "puddle", "puddle", "stump", "mushrooms", "bush"), 0.17, 5),
    "6": (3800, ASH, "ash", ("deadtree", "embers", "embers", "rocks", "helmet", "banner", "wheel"), 0.13, 6),
    "7": (3800, NIGHT, "night", ("campfire", "lantern", "bush", "rock", "banner", "helmet", "fence"), 0.09, 7),
}


def far_width(map_width):
    return int(math.ceil((1280 + 0.4 * (map_width - 1280)) / FAR_TILE) + 1) * FAR_TILE


def build(ctx):
    for name, (width, season, sky, kinds, density, seed) in MAPS.items():
        ground_png = f"map/T{name}_ground.png"
        decor_png = f"map/T{name}_decor.png"
        render(ctx, ground_png, ground_tileset(season))
        render(ctx, decor_png, decor_tileset(season))
        width_tiles = width // TILE
        ground_count = COLS * 10
        ground, decor = lane_map_gids(width_tiles, seed, ground_count + 1, kinds, density)
        ctx.write_text(
            f"map/T{name}.tmx",
            tmx(
                width_tiles,
                ROWS,
                TILE,
                [(1, "ground", f"T{name}_ground.png", STRIP, 10 * TILE),
                 (ground_count + 1, "decor", f"T{name}_decor.png", 8 * TILE, DECOR_ROWS * TILE)],
                [("ground", ground, "zlib"), ("decor", decor, "csv")],
                properties=[("lanes", ",".join(str(y) for y in LANE_Y))],
            ),
        )
        fw, fh = far_width(width), 300
        far_png = f"map/T{name}_far.png"
        render(ctx, far_png, far_panorama(fw, fh, SKIES[sky], seed))
        cols, rows = fw // FAR_TILE, fh // FAR_TILE
        ctx.write_text(
            f"map/T{name}_1.tmx",
            tmx(cols, rows, FAR_TILE, [(1, "far", f"T{name}_far.png", fw, fh)],
                [("far", list(range(1, cols * rows + 1)), "csv")]),
        )
