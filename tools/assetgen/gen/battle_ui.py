"""Pictures of the campaign map, the battle loadout, the battle HUD and the
battlefield: city walls, health bars, mini-map, deploy cards and their
cooldown covers, drag hints, projectiles, unit portraits and icons, the level
buttons, the result panels, reward icons and the small dialogs.

Unit portraits, list icons and drag pictures are the units' own armatures in
their rest pose, composed from the same part drawings the animations use, so
a card always shows exactly the soldier that walks onto the field. The
player's side is blue and faces right, the enemy is red and faces left.

Everything else follows the city art (gen/ui_city.py): one warm palette, one
dark brown outline, flat shapes with a light top and a darker bottom.
"""

import math
import random
import re

from armature_art import structures, units
from armature_art.kit import OUTLINE, PartSet
from gen.ui_city import (
    BLUE,
    BLUE_DARK,
    BLUE_LIGHT,
    GOLD,
    GOLD_DARK,
    GOLD_MID,
    GREEN,
    GREEN_DARK,
    HUD,
    INK,
    PARCHMENT,
    PARCHMENT_DARK,
    PARCHMENT_MID,
    RED,
    RED_DARK,
    STEEL,
    STEEL_DARK,
    WOOD,
    WOOD_DARK,
    Look,
    Pic,
    circle,
    crenels,
    crown_mark,
    ellipse,
    group,
    horns_mark,
    line,
    mountains,
    num,
    path,
    pine,
    poly,
    polyline,
    rect,
    render,
    round_tower,
    star_points,
    tree,
)

RED_LIGHT = "#f59a8c"
STONE = "#dcc9a6"
STONE_TOP = "#efe0c0"
STONE_DARK = "#b9a27c"
ENEMY_STONE = "#cdbba4"
ENEMY_STONE_TOP = "#e3d2b8"

SOLDIERS = (10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 30, 31, 32, 33, 34, 40, 41, 42, 43, 44)
HEROES = (1, 2, 3, 4, 5)
BUILDINGS = (1, 7, 8, 9)
# unit picture numbers of the ranged soldiers: their projectile pictures png/arrow<k>.png
RANGED = (20, 21, 22, 23, 24, 32, 33, 34, 40, 41, 44)

CARD = 84  # deploy card portrait, loadout slot
HERO_CARD = 96  # the hero's card and loadout slot
ICON = 104  # unit list icon of the loadout
HERO_ICON = (140, 92)  # hero grid icon of the loadout


# --- armatures in their rest pose ----------------------------------------------------------------


def mat_mul(a, b):
    """2x3 affine matrices (a11, a12, a21, a22, tx, ty) in y-up space: a x b."""
    a11, a12, a21, a22, ax, ay = a
    b11, b12, b21, b22, bx, by = b
    return (
        a11 * b11 + a12 * b21,
        a11 * b12 + a12 * b22,
        a21 * b11 + a22 * b21,
        a21 * b12 + a22 * b22,
        a11 * bx + a12 * by + ax,
        a21 * bx + a22 * by + ay,
    )


def bone_local(bone):
    x, y = bone.get("x", 0.0), bone.get("y", 0.0)
    t = math.radians(bone.get("rotation", 0.0))  # clockwise, y up
    c, s = math.cos(t), math.sin(t)
    sx, sy = bone.get("scaleX", 1.0), bone.get("scaleY", 1.0)
    return (c * sx, s * sy, -s * sx, c * sy, x, y)


class Posed:
    """An armature's rest pose as SVG, in a y-down frame whose origin is the skeleton's origin."""

    def __init__(self, ps, rig):
        self.rig = rig
        self.parts = {p.path: p for p in ps.parts.values()}
        self.size = rig.size
        self.anchor = rig.anchor

    def svg(self, prefix):
        world = {}
        alpha = {}
        drawn = []
        for order, bone in enumerate(self.rig.bones):
            parent = bone.get("parent") or ""
            base = world[parent] if parent else (1, 0, 0, 1, 0, 0)
            world[bone["name"]] = mat_mul(base, bone_local(bone))
            alpha[bone["name"]] = (alpha[parent] if parent else 1.0) * bone.get("opacity", 255) / 255.0
            if bone.get("display") and alpha[bone["name"]] > 0.01:
                drawn.append((bone.get("z", 0), order, bone))
        out = []
        for _, _, bone in sorted(drawn, key=lambda d: (d[0], d[1])):
            part = self.parts[bone["display"]]
            a11, a12, a21, a22, tx, ty = world[bone["name"]]
            # part drawing (y down) -> bone space (y up) -> world (y up) -> frame (y down)
            m = f"matrix({num(a11)},{num(-a21)},{num(-a12)},{num(a22)},{num(tx)},{num(-ty)})"
            body = re.sub(r'id="([^"]+)"', lambda k: f'id="{prefix}{k.group(1)}"', part.body)
            body = re.sub(r"url\(#([^)]+)\)", lambda k: f"url(#{prefix}{k.group(1)})", body)
            opacity = alpha[bone["name"]]
            out.append(
                f'<g transform="{m}"{"" if opacity >= 0.999 else f" opacity={chr(34)}{num(opacity)}{chr(34)}"}>'
                f'<g stroke="{OUTLINE}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round">{body}</g></g>'
            )
        return "".join(out)



_PARTS = PartSet()
_POSED = {}


def posed(kind, n):
    key = (kind, n)
    if key not in _POSED:
        if kind == "sold":
            rig = units.build_soldier(_PARTS, n)
        elif kind == "hero":
            rig = units.build_hero(_PARTS, n)
        else:
            rig = structures.build_building(_PARTS, n)
        _POSED[key] = Posed(_PARTS, rig)
    return _POSED[key]


def figure(p, cx, foot, scale, face_right, prefix):
    """The posed armature standing with its skeleton origin at (cx, foot) of a picture."""
    sx = -scale if face_right else scale  # the armatures face left
    return group(p.svg(prefix), transform=f"translate({num(cx)},{num(foot)}) scale({num(sx)},{num(scale)})")


# --- common shapes -------------------------------------------------------------------------------


def shade(color, k):
    """color darkened (k < 1) or lightened (k > 1)."""
    r, g, b = (int(color[i : i + 2], 16) for i in (1, 3, 5))
    if k < 1:
        r, g, b = (int(v * k) for v in (r, g, b))
    else:
        r, g, b = (int(v + (255 - v) * (k - 1)) for v in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def team_colors(team):
    return {"blue": (BLUE, BLUE_DARK, BLUE_LIGHT), "red": (RED, RED_DARK, RED_LIGHT),
            "gold": (GOLD_MID, GOLD_DARK, GOLD)}[team]


def grey_filter(pic, dark=0.75):
    """A filter that turns a picture into dim greys (disabled, dead)."""
    k = dark
    return pic.filter(
        '<feColorMatrix type="matrix" values="'
        f"{0.30 * k} {0.55 * k} {0.15 * k} 0 0 {0.30 * k} {0.55 * k} {0.15 * k} 0 0 "
        f'{0.30 * k} {0.55 * k} {0.15 * k} 0 0 0 0 0 1 0"/>'
    )


def darker_filter(pic, k=0.78):
    return pic.filter(f'<feColorMatrix type="matrix" values="{k} 0 0 0 0 0 {k} 0 0 0 0 0 {k} 0 0 0 0 0 1 0"/>')


def parchment_panel(pic, x, y, w, h, r=16):
    return (
        rect(x + 3, y + 6, w - 6, h - 6, "#000000", sw=0, r=r, opacity=0.25)
        + rect(x + 3, y + 3, w - 6, h - 8, pic.lin([(0, PARCHMENT), (1, PARCHMENT_MID)]), stroke=INK, sw=3.5, r=r)
        + rect(x + 11, y + 11, w - 22, h - 24, "none", stroke=PARCHMENT_DARK, sw=2, r=max(4, r - 6))
    )


def wood_frame(pic, x, y, w, h, r=14):
    return (
        rect(x + 3, y + 6, w - 6, h - 6, "#000000", sw=0, r=r, opacity=0.3)
        + rect(x + 3, y + 3, w - 6, h - 8, pic.lin([(0, "#a26b3e"), (1, WOOD_DARK)]), stroke=INK, sw=3.5, r=r)
        + rect(x + 12, y + 12, w - 24, h - 26, pic.lin([(0, PARCHMENT), (1, PARCHMENT_MID)]), stroke=INK, sw=2.5,
               r=max(4, r - 6))
    )


def sack(x, y, s=1.0):
    """A provisions sack tied at the neck, bottom centre at (x, y)."""
    return (
        path(f"M{num(x - 16 * s)} {num(y)} Q{num(x - 20 * s)} {num(y - 22 * s)} {num(x - 7 * s)} {num(y - 28 * s)} "
             f"L{num(x + 7 * s)} {num(y - 28 * s)} Q{num(x + 20 * s)} {num(y - 22 * s)} {num(x + 16 * s)} {num(y)} Z",
             "#d9b27a", sw=2.5 * s)
        + path(f"M{num(x - 7 * s)} {num(y - 28 * s)} L{num(x - 10 * s)} {num(y - 36 * s)} L{num(x + 10 * s)} "
               f"{num(y - 36 * s)} L{num(x + 7 * s)} {num(y - 28 * s)} Z", "#e8cd98", sw=2 * s)
        + line(x - 8 * s, y - 29 * s, x + 8 * s, y - 29 * s, stroke=RED_DARK, sw=3 * s)
        + path(f"M{num(x - 6 * s)} {num(y - 16 * s)} Q{num(x)} {num(y - 10 * s)} {num(x + 6 * s)} {num(y - 16 * s)}",
               "none", stroke=WOOD_DARK, sw=2 * s)
        + ellipse(x - 5 * s, y - 21 * s, 3 * s, 5 * s, "#f1dcb0", sw=0, opacity=0.8)
    )


def coin(x, y, r):
    return (
        circle(x, y, r, GOLD, sw=2.5)
        + circle(x, y, r * 0.68, "none", stroke=GOLD_DARK, sw=1.6)
        + path(f"M{num(x - r * 0.2)} {num(y - r * 0.35)} L{num(x + r * 0.2)} {num(y - r * 0.35)} "
               f"L{num(x + r * 0.2)} {num(y + r * 0.35)} L{num(x - r * 0.2)} {num(y + r * 0.35)} Z",
               GOLD_MID, stroke=GOLD_DARK, sw=1.2)
    )


def gem(x, y, r):
    pts = [(x - r, y - r * 0.3), (x - r * 0.5, y - r * 0.85), (x + r * 0.5, y - r * 0.85), (x + r, y - r * 0.3),
           (x, y + r)]
    return (
        poly(pts, "#5fd0f0", sw=2.5)
        + poly([(x - r, y - r * 0.3), (x + r, y - r * 0.3), (x, y + r)], "#2fa6d6", sw=0)
        + poly([(x - r * 0.5, y - r * 0.85), (x - r * 0.15, y - r * 0.3), (x - r, y - r * 0.3)], "#b8f0ff", sw=0)
        + poly(pts, "none", sw=2.5)
    )


def flask(x, y, r):
    return (
        path(f"M{num(x - r * 0.3)} {num(y - r)} L{num(x - r * 0.3)} {num(y - r * 0.35)} Q{num(x - r)} "
             f"{num(y - r * 0.1)} "
             f"{num(x - r)} {num(y + r * 0.4)} Q{num(x - r)} {num(y + r)} {num(x)} {num(y + r)} Q{num(x + r)} "
             f"{num(y + r)} "
             f"{num(x + r)} {num(y + r * 0.4)} Q{num(x + r)} {num(y - r * 0.1)} {num(x + r * 0.3)} {num(y - r * 0.35)} "
             f"L{num(x + r * 0.3)} {num(y - r)} Z", "#8be07a", sw=2.5)
        + rect(x - r * 0.42, y - r * 1.15, r * 0.84, r * 0.3, WOOD, sw=2)
        + path(f"M{num(x + r * 0.1)} {num(y - r * 0.1)} L{num(x - r * 0.25)} {num(y + r * 0.35)} L{num(x + r * 0.05)} "
               f"{num(y + r * 0.35)} L{num(x - r * 0.15)} {num(y + r * 0.8)}", "none", stroke="#ffffff", sw=2.2)
    )


def stone_block(x, y, r):
    return (
        poly([(x - r, y + r * 0.2), (x - r * 0.6, y - r * 0.7), (x + r * 0.5, y - r * 0.8), (x + r, y - r * 0.1),
              (x + r * 0.7, y + r * 0.75), (x - r * 0.5, y + r * 0.8)], "#9aa6b8", sw=2.5)
        + poly([(x - r * 0.6, y - r * 0.7), (x + r * 0.5, y - r * 0.8), (x + r * 0.1, y - r * 0.1),
                (x - r * 0.4, y - r * 0.05)], "#c6d0de", sw=0)
        + circle(x + r * 0.35, y + r * 0.25, r * 0.14, "#ffffff", sw=0, opacity=0.7)
    )


def lock(x, y, s=1.0, fill=STEEL):
    return (
        path(f"M{num(x - 9 * s)} {num(y - 4 * s)} L{num(x - 9 * s)} {num(y - 12 * s)} Q{num(x - 9 * s)} "
             f"{num(y - 22 * s)} {num(x)} {num(y - 22 * s)} Q{num(x + 9 * s)} {num(y - 22 * s)} {num(x + 9 * s)} "
             f"{num(y - 12 * s)} L{num(x + 9 * s)} {num(y - 4 * s)}", "none", stroke=INK, sw=6 * s)
        + path(f"M{num(x - 9 * s)} {num(y - 4 * s)} L{num(x - 9 * s)} {num(y - 12 * s)} Q{num(x - 9 * s)} "
               f"{num(y - 22 * s)} {num(x)} {num(y - 22 * s)} Q{num(x + 9 * s)} {num(y - 22 * s)} {num(x + 9 * s)} "
               f"{num(y - 12 * s)} L{num(x + 9 * s)} {num(y - 4 * s)}", "none", stroke=STEEL_DARK, sw=3 * s)
        + rect(x - 14 * s, y - 6 * s, 28 * s, 22 * s, GOLD, sw=2.5 * s, r=4 * s)
        + rect(x - 14 * s, y + 6 * s, 28 * s, 10 * s, GOLD_MID, sw=0, r=3 * s, opacity=0.8)
        + circle(x, y + 2 * s, 3.5 * s, INK, sw=0)
        + rect(x - 1.5 * s, y + 3 * s, 3 * s, 8 * s, INK, sw=0)
    )


def sword_icon(x, y, s, angle, fill=STEEL):
    return group(
        poly([(-3, -26), (0, -32), (3, -26), (3, 6), (-3, 6)], fill, sw=2)
        + rect(-11, 6, 22, 5, GOLD, sw=2, r=2)
        + rect(-2.5, 11, 5, 10, WOOD_DARK, sw=1.8)
        + circle(0, 23, 3.5, GOLD, sw=1.8),
        transform=f"translate({num(x)},{num(y)}) rotate({num(angle)}) scale({num(s)})",
    )


def shield_icon(x, y, s, fill=BLUE, rim=GOLD):
    return group(
        path("M-16 -18 L16 -18 L16 0 Q16 16 0 24 Q-16 16 -16 0 Z", fill, sw=2.5)
        + path("M0 -18 L16 -18 L16 0 Q16 16 0 24 Z", "#000000", sw=0, opacity=0.15)
        + path("M-16 -18 L16 -18 L16 0 Q16 16 0 24 Q-16 16 -16 0 Z", "none", stroke=rim, sw=2)
        + path("M-16 -18 L16 -18 L16 0 Q16 16 0 24 Q-16 16 -16 0 Z", "none", sw=2.5),
        transform=f"translate({num(x)},{num(y)}) scale({num(s)})",
    )


def star_shape(x, y, r, fill=GOLD, sw=3):
    pts = star_points(x, y, r, r * 0.48)
    return (
        poly([(px + 2, py + 3) for px, py in pts], "#000000", sw=0, opacity=0.25)
        + poly(pts, fill, sw=sw)
        + poly(star_points(x, y - r * 0.08, r * 0.55, r * 0.25), "#fff3b0", sw=0, opacity=0.75)
    )


# --- unit pictures -------------------------------------------------------------------------------


def fit_figure(p, x, y, w, h, face_right, prefix, zoom=1.0, lift=0.0):
    """The posed armature scaled to fit the box (x, y, w, h), standing on its bottom edge."""
    bw, bh = p.size
    s = min(w / bw, h / bh) * zoom
    ax, ay = p.anchor
    # skeleton origin inside the content box: anchor fractions from the bottom-left
    cx = x + w / 2 + (ax - 0.5) * bw * s * (-1 if face_right else 1)
    foot = y + h - ay * bh * s + lift
    return figure(p, cx, foot, s, face_right, prefix)


def card_picture(p, size, team, face_right, key, zoom=1.25, backdrop=None, cost_band=True):
    """A deploy card: the unit on its team's backdrop in a gold-trimmed frame (also the loadout slot)."""
    pic = Pic(size, size)
    main, dark, light = team_colors(team)
    face = pic.lin([(0, shade(light, 1.15)), (0.6, main), (1, dark)])
    pic.add(rect(2, 3, size - 4, size - 4, "#000000", sw=0, r=12, opacity=0.3))
    pic.add(rect(2, 2, size - 4, size - 5, face, stroke=INK, sw=3, r=12))
    clip = pic.clip(rect(5, 5, size - 10, size - 11, "#000", sw=0, r=9))
    inner = [ellipse(size / 2, size * 0.84, size * 0.34, size * 0.08, "#000000", sw=0, opacity=0.25)]
    if backdrop:
        inner.append(backdrop)
    if cost_band:
        # The unit stands whole above its own band, where the battle writes the card's cost.
        band = 24
        inner.append(fit_figure(p, 8, 7, size - 16, size - 7 - band - 2, face_right, key, zoom=1.0))
        inner.append(rect(0, size - band, size, band, "#1c130c", sw=0, opacity=0.85))
        inner.append(line(0, size - band, size, size - band, stroke=GOLD_DARK, sw=1.5))
    else:
        inner.append(fit_figure(p, 6, 8, size - 12, size - 8, face_right, key, zoom=zoom, lift=size * 0.06))
    pic.add(group(inner, clip_path=clip))
    pic.add(rect(5, 5, size - 10, size - 11, "none", stroke=GOLD, sw=2.5, r=9))
    pic.add(rect(2, 2, size - 4, size - 5, "none", stroke=INK, sw=3, r=12))
    return pic


def list_icon(p, team, face_right, key, chosen):
    """The loadout's unit list button: the unit on parchment; dimmed with a check once it sits in a slot."""
    size = ICON
    pic = Pic(size, size)
    inner = [
        rect(2, 3, size - 4, size - 4, "#000000", sw=0, r=14, opacity=0.25),
        rect(2, 2, size - 4, size - 5, pic.lin([(0, PARCHMENT), (1, PARCHMENT_MID)]), stroke=INK, sw=3, r=14),
        ellipse(size / 2, size * 0.86, size * 0.3, size * 0.06, "#000000", sw=0, opacity=0.2),
        fit_figure(p, 10, 10, size - 20, size - 16, face_right, key, zoom=1.0),
        rect(2, 2, size - 4, size - 5, "none", stroke=INK, sw=3, r=14),
    ]
    if chosen:
        pic.add(group(inner, filter=grey_filter(pic, 0.85)))
        pic.add(rect(2, 2, size - 4, size - 5, "#000000", sw=0, r=14, opacity=0.25))
        pic.add(circle(22, 22, 15, GREEN, sw=3))  # the role and range badges sit on the right
        pic.add(polyline([(14, 22), (20, 29), (31, 15)], stroke="#ffffff", sw=4))
    else:
        pic.add(inner)
    return pic


def drag_picture(p, w, h, team, face_right, key):
    """What hangs under the finger while a card is dragged: the unit with a soft team glow."""
    pic = Pic(w, h)
    main, dark, light = team_colors(team)
    glow = pic.rad([(0, light, 0.75), (0.6, main, 0.35), (1, main, 0)])
    pic.add(ellipse(w / 2, h * 0.55, w * 0.48, h * 0.45, glow, sw=0))
    pic.add(ellipse(w / 2, h * 0.9, w * 0.32, h * 0.06, "#000000", sw=0, opacity=0.25))
    pic.add(group(fit_figure(p, 6, 4, w - 12, h - 10, face_right, key), opacity=0.92))
    return pic


def build_unit_pictures(ctx):
    for base in SOLDIERS:
        n = base + 100  # the player's soldiers: cards, loadout, rewards
        p = posed("sold", n)
        key = f"s{n}_"
        render(ctx, f"png/sold{n}.png", card_picture(p, CARD, "blue", True, key, zoom=1.3 if base < 30 else 1.1))
        render(ctx, f"png/sold{n}-1.png", list_icon(p, "blue", True, key, False))
        render(ctx, f"png/sold{n}-2.png", list_icon(p, "blue", True, key, True))
        render(ctx, f"png/SoldOpt{n}.png", drag_picture(p, 130, 120, "blue", True, key))
    for m in HEROES:
        p = posed("hero", m)
        key = f"h{m}_"
        card = card_picture(p, HERO_CARD, "gold", True, key, zoom=1.35, cost_band=False)
        render(ctx, f"png/hero{m}.png", card)
        dead = Pic(HERO_CARD, HERO_CARD)
        dead.add(group(card.body, filter=grey_filter(dead, 0.6)))
        dead.defs = card.defs + dead.defs
        dead.add(rect(2, 2, HERO_CARD - 4, HERO_CARD - 5, "#000000", sw=0, r=12, opacity=0.3))
        dead.add(skull(HERO_CARD / 2, HERO_CARD / 2 + 4, 1.1))
        render(ctx, f"png/hero{m}-4.png", dead)
        for chosen in (False, True):
            render(ctx, f"png/hero{m}-{2 if chosen else 1}.png", hero_icon(p, key, chosen, m))
        render(ctx, f"png/HeroOpt{m}.png", drag_picture(p, 200, 180, "gold", True, key))
    for v in BUILDINGS:
        p = posed("build", v)
        key = f"b{v}_"
        team = "red" if v == 9 else "blue"
        face_right = v != 9
        render(ctx, f"png/builder{v}.png", card_picture(p, CARD, team, face_right, key, zoom=1.0))
        render(ctx, f"png/builder{v}-1.png", list_icon(p, team, face_right, key, False))
        render(ctx, f"png/builder{v}-2.png", list_icon(p, team, face_right, key, True))
        render(ctx, f"png/BuilderOpt{v}.png", drag_picture(p, 130, 160, team, face_right, key))


def skull(x, y, s):
    return group(
        path("M-16 2 Q-18 -20 0 -21 Q18 -20 16 2 Q14 8 8 9 L8 16 L-8 16 L-8 9 Q-14 8 -16 2 Z", "#f4f1ea", sw=2.5)
        + ellipse(-6.5, -4, 5, 5.5, INK, sw=0) + ellipse(6.5, -4, 5, 5.5, INK, sw=0)
        + poly([(0, 2), (-3, 8), (3, 8)], INK, sw=0)
        + line(-4, 12, -4, 16, stroke=INK, sw=1.5) + line(0, 12, 0, 16, stroke=INK, sw=1.5)
        + line(4, 12, 4, 16, stroke=INK, sw=1.5),
        transform=f"translate({num(x)},{num(y)}) scale({num(s)})",
    )


HERO_NAMES = {1: "Aldric", 2: "Sylva", 3: "Maren", 4: "Brannoc", 5: "Tusk"}


def hero_icon(p, key, chosen, m):
    w, h = HERO_ICON
    pic = Pic(w, h)
    inner = [
        rect(2, 3, w - 4, h - 4, "#000000", sw=0, r=14, opacity=0.25),
        rect(2, 2, w - 4, h - 5, pic.lin([(0, "#fff3c4"), (1, GOLD_MID)]), stroke=INK, sw=3, r=14),
        rect(7, 7, w - 14, h - 15, "none", stroke="#fff7d6", sw=2, r=10, opacity=0.8),
        ellipse(w * 0.5, h * 0.86, w * 0.26, h * 0.06, "#000000", sw=0, opacity=0.2),
        fit_figure(p, 16, 6, w - 32, h - 12, True, key, zoom=1.05),
        rect(2, 2, w - 4, h - 5, "none", stroke=INK, sw=3, r=14),
    ]
    if chosen:
        pic.add(group(inner, filter=grey_filter(pic, 0.85)))
        pic.add(rect(2, 2, w - 4, h - 5, "#000000", sw=0, r=14, opacity=0.25))
        pic.add(circle(w - 20, 20, 14, GREEN, sw=3))
        pic.add(polyline([(w - 27, 20), (w - 21, 27), (w - 12, 14)], stroke="#ffffff", sw=4))
    else:
        pic.add(inner)
    return pic


# --- projectiles (pointing left, the way the enemy shoots; the battle mirrors the player's) -------


def arrow_shape(length, shaft, head, fletch, flame=False):
    h = 12
    y = h / 2
    out = ""
    if flame:
        out += path(f"M{num(length - 4)} {num(y)} Q{num(length + 10)} {num(y - 9)} {num(length + 18)} {num(y - 2)} "
                    f"Q{num(length + 8)} {num(y)} {num(length + 18)} {num(y + 3)} Q{num(length + 8)} {num(y + 9)} "
                    f"{num(length - 4)} {num(y)} Z", "#ffb347", sw=0, opacity=0.9)
    out += line(10, y, length - 2, y, stroke=INK, sw=4.2) + line(10, y, length - 2, y, stroke=shaft, sw=2.2)
    out += poly([(0, y), (12, y - 4.5), (10, y), (12, y + 4.5)], head, sw=1.6)
    out += poly([(length - 12, y), (length, y - 5), (length - 3, y), (length, y + 5)], fletch, sw=1.4)
    if flame:
        out += circle(6, y, 5, "#ffd54f", sw=0, opacity=0.85) + circle(6, y, 2.5, "#ffffff", sw=0)
    return out, h


def orb_shape(pic, r, inner, outer, trail):
    w = r * 2 + 20
    glow = pic.rad([(0, "#ffffff", 1), (0.35, inner, 1), (1, outer, 0)])
    return (
        path(f"M{num(r + 2)} {num(r + 2 - r * 0.7)} L{num(w)} {num(r + 2)} L{num(r + 2)} {num(r + 2 + r * 0.7)} Z",
             trail, sw=0, opacity=0.45)
        + circle(r + 2, r + 2, r + 2, glow, sw=0)
        + circle(r + 2, r + 2, r * 0.55, inner, stroke=outer, sw=1.5)
    ), w, r * 2 + 4


def projectile(k, alt):
    """(picture) of projectile k; alt is the second look an effect may swap in."""
    if k in (20, 32):  # arrows, the horse archer's with darker fletching
        body, h = arrow_shape(44, "#c08a5a", STEEL, "#ffffff" if k == 20 else "#5b7fc2", flame=alt)
        pic = Pic(64 if alt else 46, h)
        pic.add(body)
        return pic
    if k == 21:  # a crossbow bolt: short and heavy
        body, h = arrow_shape(32, "#8a5a34", STEEL_DARK, "#d4473a", flame=alt)
        pic = Pic(52 if alt else 34, h)
        pic.add(body)
        return pic
    if k == 22:  # a javelin
        pic = Pic(66, 12)
        pic.add(line(12, 6, 64, 6, stroke=INK, sw=5), line(12, 6, 64, 6, stroke="#d9b27a" if not alt else GOLD, sw=3))
        pic.add(poly([(0, 6), (16, 1), (13, 6), (16, 11)], STEEL, sw=1.6))
        pic.add(rect(36, 3.5, 8, 5, RED if not alt else BLUE, sw=1.2))
        return pic
    if k == 23:  # a sling stone
        pic = Pic(20, 16)
        color = "#a9a296" if not alt else "#cfe8ff"
        pic.add(path("M10 8 L20 4 L20 12 Z", "#ffffff", sw=0, opacity=0.35))
        pic.add(ellipse(8, 8, 6.5, 5.5, color, sw=2), ellipse(6, 6, 2, 1.4, "#ffffff", sw=0, opacity=0.7))
        return pic
    if k == 24:  # a bomb (also what the stone towers hurl)
        pic = Pic(26, 28)
        r = 9.5 if not alt else 11
        pic.add(circle(12, 16, r, "#3b3f4a", sw=2.2), circle(8.5, 12.5, 3, "#8d9bb0", sw=0, opacity=0.8))
        pic.add(rect(15, 4, 6, 5, "#6b6f7a", sw=1.6, transform="rotate(30 18 6)"))
        pic.add(path("M20 4 Q23 0 25 2", "none", stroke=WOOD, sw=1.8), circle(24.5, 2.5, 2.2, "#ffb347", sw=0))
        return pic
    if k == 33:  # a catapult boulder
        pic = Pic(40, 34)
        if alt:
            pic.add(path("M22 17 Q34 6 40 12 Q33 17 40 22 Q34 28 22 17 Z", "#ff8a3a", sw=0, opacity=0.85))
        pic.add(path("M4 18 Q2 8 12 4 Q24 0 28 10 Q32 22 22 28 Q8 32 4 18 Z", "#a9a296" if not alt else "#c08a5a",
            sw=2.4))
        pic.add(path("M10 9 Q16 5 22 8", "none", stroke="#ffffff", sw=2, opacity=0.5))
        pic.add(circle(18, 20, 2.5, "#7f7a70", sw=0), circle(11, 15, 1.8, "#7f7a70", sw=0))
        return pic
    if k == 34:  # a ballista bolt
        body, h = arrow_shape(70, "#8a5a34", STEEL_DARK, RED_DARK, flame=alt)
        pic = Pic(90 if alt else 72, h)
        pic.add(body)
        return pic
    if k in (40, 41, 44):  # mage orbs: fire, holy light, darkness
        pic = Pic(1, 1)
        inner, outer = {40: ("#fff3b0", "#ff5a1f"), 41: ("#ffffff", "#4cd964"), 44: ("#f2d9ff", "#8a2be2")}[k]
        r = 8 if not alt else 10
        body, w, h = orb_shape(pic, r, inner, outer, outer)
        pic.width, pic.height = int(math.ceil(w)), int(math.ceil(h))
        pic.add(body)
        return pic
    raise ValueError(k)


def build_projectiles(ctx):
    for k in RANGED:
        render(ctx, f"png/arrow{k}.png", projectile(k, False))
        render(ctx, f"png/arrow{k}_2.png", projectile(k, True))


# --- the city walls ------------------------------------------------------------------------------

WALL_W, WALL_H = 420, 720
WALL_FACE = 332  # x of the wall's face towards the field (left wall)
WALL_BACK = 186  # x of the wall's inner side
GATE_FEET = (200, 300, 400, 500)  # design y of each lane's foot line


def wall_look(team):
    if team == "blue":
        return Look(roof=(BLUE, BLUE_DARK)), BLUE, BLUE_DARK, lambda x, y, r: crown_mark(x, y, r), "blue"
    return (Look(roof=(RED, RED_DARK), stone=ENEMY_STONE, stone_top=ENEMY_STONE_TOP), RED, RED_DARK,
            lambda x, y, r: horns_mark(x, y, r), "terra")


def masonry(x0, x1, y0, y1, rng, color, skip=()):
    out = []
    y = y0 + 14
    row = 0
    while y < y1 - 4:
        if not any(a - 4 <= y <= b + 4 for a, b in skip):
            out.append(line(x0 + 2, y, x1 - 2, y, stroke=color, sw=1.4, opacity=0.4))
            x = x0 + (10 if row % 2 else 22)
            while x < x1 - 6:
                out.append(line(x, y - 14, x, y, stroke=color, sw=1.4, opacity=0.4))
                x += 26 + rng.uniform(-3, 3)
        y += 14
        row += 1
    return "".join(out)


PASSAGE_UP, PASSAGE_DOWN = 40, 14  # the gate passage around a foot line (picture px above and below it)


def passage(yf, look):
    """A lane's gate passage through the wall, seen from above: the road runs through under a raised grille."""
    top, bottom = yf - PASSAGE_UP, yf + PASSAGE_DOWN
    x0, x1 = WALL_BACK - 4, WALL_FACE + 12
    return (
        rect(x0, top, x1 - x0, bottom - top, "#4a3020", sw=3)
        + rect(x0, top + 12, x1 - x0, bottom - top - 16, "#c9a56e", sw=0)
        + rect(x0, top + 12, x1 - x0, 6, "#000000", sw=0, opacity=0.25)
        + "".join(line(x, top + 2, x, top + 10, stroke="#8a7a6a", sw=2.4) for x in range(WALL_FACE - 30, WALL_FACE + 8,
            7))
        + line(WALL_FACE - 32, top + 6, WALL_FACE + 8, top + 6, stroke="#8a7a6a", sw=2.2)
        + rect(x0, top, x1 - x0, bottom - top, "none", sw=3)
    )


def gate_arch(yf, look, color, mark):
    """The outer arch of a gate on the wall's face, in front of the soldiers walking out."""
    top, bottom = yf - PASSAGE_UP, yf + PASSAGE_DOWN
    x = WALL_FACE - 12
    out = [
        rect(x, top - 26, 30, 30, look.stone, sw=3),  # the lintel block over the gate
        rect(x - 3, top - 34, 36, 10, look.stone_top, sw=3),
        rect(x, bottom - 2, 30, 12, look.stone, sw=3),  # the threshold stone
        path(f"M{num(x + 3)} {num(top + 2)} Q{num(x + 15)} {num(top - 14)} {num(x + 27)} {num(top + 2)}", "none",
             stroke=INK, sw=2.5),
        rect(x + 18, top - 26, 12, 30, "#000000", sw=0, opacity=0.08),
    ]
    out.append(path(f"M{num(x + 4)} {num(top - 22)} L{num(x + 26)} {num(top - 22)} L{num(x + 26)} {num(top - 4)} "
                    f"L{num(x + 15)} {num(top - 10)} L{num(x + 4)} {num(top - 4)} Z", color, sw=2))
    out.append(mark(x + 15, top - 16, 4.5))
    return "".join(out)


def city_wall(team, front):
    """The left (player's) wall; the enemy's is drawn the same way in red and mirrored."""
    rng = random.Random(7 if team == "blue" else 8)
    look, color, dark, mark, roof = wall_look(team)
    pic = Pic(WALL_W, WALL_H)
    yp = lambda y_design: WALL_H - y_design  # picture y of a design y
    gates = [yp(f) for f in GATE_FEET]
    if not front:
        # the city behind the wall, farther rows higher up and smaller
        from gen.ui_city import house
        rows = ((yp(610), 0.55), (yp(480), 0.62), (yp(350), 0.7), (yp(220), 0.78), (yp(96), 0.86))
        for i, (ground, k) in enumerate(rows):
            x = -18 + rng.uniform(0, 16)
            while x < WALL_BACK - 40:
                w = rng.uniform(60, 80) * k
                if rng.random() < 0.3:
                    pic.add(tree(x + 16 * k, ground, 15 * k, seed=rng.randrange(99)))
                    x += 32 * k
                    continue
                pic.add(house(x, ground, w, 44 * k, roof if rng.random() < 0.7 else "slate", gable=rng.random() < 0.4,
                              timber=rng.random() < 0.5, seed=rng.randrange(999)))
                x += w + 14 * k
        top, bottom = yp(696), yp(22)
        pic.add(rect(WALL_FACE + 8, top + 12, 26, bottom - top - 12, "#000000", sw=0, opacity=0.14))  # its shadow
        pic.add(rect(WALL_BACK, top, WALL_FACE - WALL_BACK, bottom - top, look.stone, sw=3))
        pic.add(rect(WALL_BACK, top, 50, bottom - top, look.stone_top, sw=3))  # the walkway, seen from above
        pic.add(masonry(WALL_BACK + 50, WALL_FACE, top, bottom, rng, INK,
                        skip=[(g - PASSAGE_UP, g + PASSAGE_DOWN) for g in gates]))
        pic.add(rect(WALL_FACE - 24, top, 24, bottom - top, "#000000", sw=0, opacity=0.08))
        for y in range(int(top) + 4, int(bottom) - 10, 20):
            if not any(g - PASSAGE_UP - 14 <= y <= g + PASSAGE_DOWN for g in gates):
                pic.add(rect(WALL_FACE - 2, y, 12, 12, look.stone_top, sw=2.5))  # merlons along the face
        for g in gates:
            pic.add(passage(g, look))
        # round towers on the walkway between the gates
        for yd in (150, 250, 350, 450, 550, 650):
            base = yp(yd) + 6
            pic.add(round_tower(WALL_BACK + 20, base, 20, base - 34, look, roof_height=40,
                                flag=color if yd in (250, 450) else None, windows=1))
        return pic
    # in front of the soldiers: the gates' outer arches and the corner tower nearest to the viewer
    for g in gates:
        pic.add(gate_arch(g, look, color, mark))
    pic.add(round_tower(WALL_BACK + 26, yp(4), 40, yp(120), look, roof_height=84, flag=color, windows=2))
    pic.add(path(f"M{WALL_BACK + 2} {yp(104)} L{WALL_BACK + 50} {yp(104)} L{WALL_BACK + 50} {yp(44)} "
                 f"L{WALL_BACK + 26} {yp(56)} L{WALL_BACK + 2} {yp(44)} Z", color, sw=2.5))
    pic.add(mark(WALL_BACK + 26, yp(84), 9))
    return pic


def mirrored(pic):
    out = Pic(pic.width, pic.height)
    out.defs = list(pic.defs)
    out.add(group(pic.body, transform=f"translate({pic.width},0) scale(-1,1)"))
    return out


def build_walls(ctx):
    for front, n in ((True, 1), (False, 2)):
        render(ctx, f"ui/Wall_left_{n}.png", city_wall("blue", front))
        render(ctx, f"ui/Wall_right_{n}.png", mirrored(city_wall("red", front)))


# --- battlefield marks ---------------------------------------------------------------------------


def health_bars(ctx):
    w, h = 60, 10
    bg = Pic(w, h)
    bg.add(rect(0.75, 0.75, w - 1.5, h - 1.5, "#2a1a10", stroke=INK, sw=1.5, r=3, opacity=0.9))
    render(ctx, "ui/hpbg.png", bg)
    for rel, top, bottom in (("ui/hp1.png", "#ff7a6a", RED_DARK), ("ui/hp2.png", "#7fd4ff", BLUE)):
        fill = Pic(w, h)
        fill.add(rect(2, 2, w - 4, h - 4, fill.lin([(0, top), (1, bottom)]), sw=0, r=2))
        fill.add(rect(3, 2.5, w - 6, 1.6, "#ffffff", sw=0, r=1, opacity=0.5))
        render(ctx, rel, fill)


def minimap_markers(ctx):
    for rel, color, dark, right in (("ui/img_ShiB1.png", "#6fb7ff", BLUE_DARK, True), ("ui/img_ShiB2.png", "#ff6b5a",
        RED_DARK, False)):
        pic = Pic(14, 14)
        pts = [(1, 1.5), (13, 7), (1, 12.5)] if right else [(13, 1.5), (1, 7), (13, 12.5)]
        pic.add(poly(pts, color, stroke=dark, sw=1.6))
        render(ctx, rel, pic)


def drop_hints(ctx):
    # the spot a building would take: green when it is free, red when a unit stands there
    for rel, color, dark, cross in (("ui/build_can_toufang.png", "#7ee787", GREEN_DARK, False),
                                    ("ui/build_cannot_toufang.png", "#ff7a6a", RED_DARK, True)):
        pic = Pic(150, 60)
        pic.add(ellipse(75, 30, 70, 24, color, stroke=dark, sw=3, opacity=0.55))
        pic.add(ellipse(75, 30, 52, 16, "none", stroke="#ffffff", sw=2, opacity=0.7, stroke_dasharray="8 6"))
        if cross:
            pic.add(line(58, 18, 92, 42, stroke=RED_DARK, sw=6), line(92, 18, 58, 42, stroke=RED_DARK, sw=6))
            pic.add(line(58, 18, 92, 42, stroke="#ffffff", sw=2.5), line(92, 18, 58, 42, stroke="#ffffff", sw=2.5))
        else:
            pic.add(polyline([(58, 30), (70, 40), (94, 18)], stroke=GREEN_DARK, sw=6),
                    polyline([(58, 30), (70, 40), (94, 18)], stroke="#ffffff", sw=2.5))
        render(ctx, rel, pic)
    # the lane under the finger: a light band as long as any map, hung from the lane's top
    row = Pic(4000, 100)
    row.add(rect(0, 0, 4000, 100, row.lin([(0, "#fff6c8", 0.42), (0.5, "#fff6c8", 0.22), (1, "#fff6c8", 0.42)]), sw=0))
    row.add(rect(0, 1, 4000, 3, "#fff6c8", sw=0, opacity=0.8), rect(0, 96, 4000, 3, "#fff6c8", sw=0, opacity=0.8))
    render(ctx, "ui/img_MapRowHint.png", row)
    # the column under the finger, standing on the lowest lane
    col = Pic(100, 400)
    col.add(rect(20, 0, 60, 400, col.lin([(0, "#ffffff", 0), (0.3, "#ffffff", 0.22), (1, "#ffffff", 0.36)]), sw=0,
        r=30))
    for y in (300, 340):
        col.add(polyline([(36, y), (50, y + 18), (64, y)], stroke="#ffffff", sw=5, opacity=0.75))
    render(ctx, "ui/img_MapClounmHint.png", col)
    # no gold left: the provision machine stops
    pic = Pic(44, 44)
    pic.add(circle(22, 22, 19, "#ffffff", stroke=RED_DARK, sw=3), coin(22, 22, 11))
    pic.add(line(9, 35, 35, 9, stroke=RED, sw=5), line(9, 35, 35, 9, stroke=RED_DARK, sw=1.5))
    render(ctx, "ui/bagon.png", pic)
    # the hero's way home: a gold bar that runs down
    bar = Pic(90, 12)
    bar.add(rect(1, 1, 88, 10, bar.lin([(0, "#fff3b0"), (1, GOLD_MID)]), stroke=INK, sw=1.6, r=4))
    render(ctx, "ui/pgs_ZdSm3.png", bar)


# --- the battle HUD ------------------------------------------------------------------------------


def card_frame_empty(size):
    pic = Pic(size, size)
    pic.add(rect(2, 3, size - 4, size - 4, "#000000", sw=0, r=12, opacity=0.3))
    pic.add(rect(2, 2, size - 4, size - 5, pic.lin([(0, "#5b4a3c"), (1, "#3a2c22")]), stroke=INK, sw=3, r=12))
    pic.add(rect(7, 7, size - 14, size - 15, "none", stroke="#8a7560", sw=2, r=8, opacity=0.8,
                 stroke_dasharray="6 5"))
    return pic


def cooldown_cover(size, r):
    pic = Pic(size, size)
    pic.add(rect(2, 2, size - 4, size - 5, "#0a0604", sw=0, r=r, opacity=0.62))
    return pic


def hud_pictures(ctx):
    render(ctx, "ui/img_TouF1.png", card_frame_empty(CARD))
    render(ctx, "ui/herotf_bg2.png", hero_slot_empty())
    render(ctx, "ui/cdProgressBG.png", cooldown_cover(CARD, 12))
    render(ctx, "ui/cdHProgressBG.png", cooldown_cover(HERO_CARD, 12))
    render(ctx, "ui/cdHSProgressBG.png", cooldown_cover(69, 10))  # shown 1.22 times bigger over the 84 px skill button

    # the card bar along the bottom
    bar = Pic(1280, 104)
    bar.add(rect(-4, 10, 1288, 98, bar.lin([(0, "#6b4a2e"), (1, "#3e2a1a")]), stroke=INK, sw=3))
    bar.add(rect(-4, 10, 1288, 8, "#8a603a", stroke=INK, sw=3))
    for x in range(40, 1280, 160):
        bar.add(circle(x, 14, 3, GOLD, sw=1.5))
    bar.add(rect(8, 24, 150, 74, HUD, stroke=INK, sw=2.5, r=10, opacity=0.55))  # provisions and gold
    bar.add(rect(1000, 22, 272, 78, HUD, stroke=INK, sw=2.5, r=10, opacity=0.55))  # the hero's corner
    render(ctx, "ui/fight/card_bar.png", bar)
    icon = Pic(40, 40)
    icon.add(sack(20, 37, 0.95))
    render(ctx, "ui/fight/icon_liangcao.png", icon)
    icon = Pic(32, 32)
    icon.add(coin(16, 16, 12))
    render(ctx, "ui/fight/icon_gold.png", icon)

    # the top: both cities' health and the mini-map between them
    top = Pic(1280, 104)
    for x0, flip in ((16, False), (1280 - 16 - 420, True)):
        top.add(rect(x0 + 2, 8, 416, 58, HUD, stroke=INK, sw=3, r=14, opacity=0.7))
        top.add(rect(x0 + 7, 13, 406, 48, "none", stroke=GOLD_DARK, sw=1.5, r=10, opacity=0.8))
    top.add(rect(444, 0, 392, 112, HUD, stroke=INK, sw=3, r=14, opacity=0.72))
    render(ctx, "ui/fight/top_bar.png", top)
    for rel, team in (("ui/fight/city_blue.png", "blue"), ("ui/fight/city_red.png", "red")):
        look, color, dark, mark, roof = wall_look(team)
        pic = Pic(56, 56)
        body = (rect(10, 24, 36, 28, look.stone, sw=2.5) + crenels(8, 48, 24, look, size=7, gap=4)
                + path("M22 52 L22 40 Q28 32 34 40 L34 52 Z", look.door, sw=2)
                + round_tower(28, 30, 9, 12, look, roof_height=14, windows=0))
        pic.add(group(body, transform="translate(56,0) scale(-1,1)") if team == "red" else body)
        render(ctx, rel, pic)
    for rel, light, main, dark in (("ui/fight/bar_blue.png", "#9fd6ff", BLUE, BLUE_DARK),
                                   ("ui/fight/bar_red.png", "#ffa090", RED, RED_DARK)):
        pic = Pic(300, 22)
        pic.add(rect(1, 1, 298, 20, pic.lin([(0, light), (0.5, main), (1, dark)]), stroke=INK, sw=2, r=7))
        pic.add(rect(6, 4, 288, 4, "#ffffff", sw=0, r=2, opacity=0.45))
        render(ctx, rel, pic)
    pic = Pic(304, 26)
    pic.add(rect(1.5, 1.5, 301, 23, "#1c130c", stroke=INK, sw=3, r=9))
    render(ctx, "ui/fight/bar_bg.png", pic)

    # the mini-map: four lanes between the two cities
    mm = Pic(372, 100)
    mm.add(rect(0, 0, 372, 100, mm.lin([(0, "#7aa43e"), (1, "#5f8a32")]), stroke=INK, sw=2.5, r=6))
    for i in range(4):
        y = 100 - (12.5 + i * 25)
        mm.add(rect(18, y - 6, 336, 12, "#cfa56a", stroke="#8a6a40", sw=1.2, r=5))
    mm.add(rect(0, 0, 16, 100, BLUE, stroke=INK, sw=2, r=4), rect(356, 0, 16, 100, RED, stroke=INK, sw=2, r=4))
    for y in range(6, 100, 16):
        mm.add(rect(2, y, 6, 8, BLUE_DARK, sw=0), rect(364, y, 6, 8, RED_DARK, sw=0))
    render(ctx, "ui/fight/minimap.png", mm)
    row = Pic(372, 25)
    row.add(rect(0, 0, 372, 25, "#fff6c8", sw=0, opacity=0.45), rect(0, 0, 372, 25, "none", stroke="#fff6c8", sw=2))
    render(ctx, "ui/fight/minimap_row.png", row)
    tip = Pic(540, 32)
    tip.add(rect(1, 1, 538, 30, HUD, sw=0, r=15, opacity=0.38))
    render(ctx, "ui/fight/tip_plate.png", tip)

    round_button(ctx, "ui/fight/btn_pause", 64, pause_mark)
    round_button(ctx, "ui/fight/btn_run", 72, home_mark, disabled=True)
    # over the hero's skill while it cannot be used, and the hero's mark while it fights
    cover = Pic(84, 84)
    cover.add(rect(2, 2, 80, 79, "#0a0604", sw=0, r=14, opacity=0.6))  # the HUD counts the seconds over it
    render(ctx, "ui/fight/skill_cover.png", cover)
    mark = Pic(HERO_CARD, HERO_CARD)
    mark.add(rect(2, 2, HERO_CARD - 4, HERO_CARD - 5, "#0a0604", sw=0, r=12, opacity=0.45))
    mark.add(rect(2, 2, HERO_CARD - 4, HERO_CARD - 5, "none", stroke="#7ee787", sw=4, r=12))
    mark.add(sword_icon(HERO_CARD / 2 - 10, HERO_CARD / 2, 1.0, -35), sword_icon(HERO_CARD / 2 + 10, HERO_CARD / 2,
        1.0, 35))
    render(ctx, "ui/fight/hero_on_field.png", mark)


def hero_slot_empty():
    pic = card_frame_empty(HERO_CARD)
    pic.add(path("M30 62 L36 38 L44 50 L48 30 L52 50 L60 38 L66 62 Z", "#8a7560", sw=2.5, opacity=0.9))
    return pic


def round_button(ctx, rel_base, size, mark, disabled=False):
    states = [("n", 1.0), ("p", 0.8)] + ([("d", None)] if disabled else [])
    for state, k in states:
        pic = Pic(size, size)
        c = size / 2
        body = (circle(c, c + 2, c - 3, "#000000", sw=0, opacity=0.3)
                + circle(c, c, c - 3, pic.lin([(0, "#fff3c4"), (0.5, GOLD), (1, GOLD_DARK)]), stroke=INK, sw=3)
                + circle(c, c, c - 9, pic.lin([(0, "#7a5234"), (1, WOOD_DARK)]), stroke=INK, sw=2.5)
                + mark(c, c, size / 64))
        if state == "p":
            body = group(group(body, filter=darker_filter(pic)),
                transform=f"translate({c},{c + 2}) scale(0.95) translate({-c},{-c})")
        elif state == "d":
            body = group(body, filter=grey_filter(pic, 0.8))
        pic.add(body)
        render(ctx, f"{rel_base}_{state}.png", pic)


def pause_mark(cx, cy, s):
    return rect(cx - 11 * s, cy - 13 * s, 8 * s, 26 * s, "#ffffff", sw=2 * s, r=2 * s) + rect(
        cx + 3 * s, cy - 13 * s, 8 * s, 26 * s, "#ffffff", sw=2 * s, r=2 * s)


def home_mark(cx, cy, s):
    """Back to the city: a little castle and an arrow pointing home (left)."""
    return group(
        rect(-2, -6, 18, 16, STONE, sw=2) + crenels(-3, 17, -6, Look(), size=5, gap=2.5, sw=1.8)
        + path("M4 10 L4 4 Q7 0 10 4 L10 10 Z", "#4a2e1c", sw=1.5)
        + path("M-6 -2 L-18 4 L-6 10 L-6 6 L-2 6 L-2 2 L-6 2 Z", "#7ee787", sw=2),
        transform=f"translate({num(cx - 1 * s)},{num(cy - 2 * s)}) scale({num(1.4 * s)})",
    )


def skill_icons(ctx):
    """The heroes' skill buttons (hskill/hskillButton<id>.png), 84 px."""
    draws = {1: charge_mark, 2: volley_mark, 3: light_mark, 4: warcry_mark, 5: stomp_mark}
    for sid, draw in draws.items():
        pic = Pic(84, 84)
        pic.add(rect(2, 3, 80, 80, "#000000", sw=0, r=16, opacity=0.3))
        pic.add(rect(2, 2, 80, 78, pic.rad([(0, "#fff3c4"), (0.6, GOLD_MID), (1, GOLD_DARK)], cy=0.35), stroke=INK,
            sw=3,
                     r=16))
        pic.add(rect(8, 8, 68, 66, pic.lin([(0, "#4a6fc2"), (1, "#223670")]), stroke=INK, sw=2.5, r=11))
        pic.add(draw(42, 41))
        render(ctx, f"hskill/hskillButton{sid}.png", pic)


def charge_mark(cx, cy):
    return (
        path(f"M{cx - 26} {cy + 14} L{cx + 18} {cy - 12}", "none", stroke="#ffffff", sw=4, opacity=0.5)
        + path(f"M{cx - 28} {cy + 2} L{cx + 10} {cy - 18}", "none", stroke="#ffffff", sw=3, opacity=0.35)
        + poly([(cx - 24, cy + 20), (cx + 16, cy - 8), (cx + 26, cy - 16), (cx + 20, cy - 4), (cx - 20, cy + 24)],
            STEEL, sw=2.2)
        + poly([(cx + 16, cy - 8), (cx + 28, cy - 18), (cx + 20, cy - 4)], "#ffffff", sw=1.8)
    )


def volley_mark(cx, cy):
    out = ""
    for dx, dy in ((-16, -14), (0, -20), (16, -12), (-8, 4), (10, 2)):
        x, y = cx + dx, cy + dy
        out += line(x - 6, y - 12, x + 4, y + 10, stroke=INK, sw=4) + line(x - 6, y - 12, x + 4, y + 10,
            stroke="#e8cd98", sw=2)
        out += poly([(x + 6, y + 15), (x + 1, y + 8), (x + 7, y + 7)], STEEL, sw=1.5)
    return out + path(f"M{cx - 26} {cy + 22} Q{cx} {cy + 14} {cx + 26} {cy + 22}", "none", stroke="#7ee787", sw=3)


def light_mark(cx, cy):
    out = ""
    for i in range(12):
        a = math.radians(i * 30)
        out += line(cx + 14 * math.cos(a), cy + 14 * math.sin(a), cx + 26 * math.cos(a), cy + 26 * math.sin(a),
                    stroke="#fff3b0", sw=3)
    return out + circle(cx, cy, 13, GOLD, sw=2.5) + plus_mark(cx, cy)


def warcry_mark(cx, cy):
    horn = path(f"M{cx - 22} {cy + 6} Q{cx - 6} {cy + 2} {cx + 12} {cy - 14} L{cx + 20} {cy - 4} Q{cx + 2} {cy + 12} "
                f"{cx - 20} {cy + 14} Z", "#e8cd98", sw=2.5)
    waves = "".join(path(f"M{cx + 18 + d} {cy - 22 - d * 0.3} Q{cx + 28 + d} {cy - 8} {cx + 20 + d} "
                         f"{cy + 6 + d * 0.3}", "none",
                         stroke="#ffffff", sw=2.5, opacity=0.85 - d / 20) for d in (0, 6))
    return horn + rect(cx - 24, cy + 4, 6, 12, GOLD, sw=2, r=2) + waves


def stomp_mark(cx, cy):
    foot = ellipse(cx, cy - 6, 16, 12, "#9aa6b8", sw=2.5) + "".join(
        circle(cx + dx, cy - 16, 3.5, "#f4f1ea", sw=1.5) for dx in (-9, 0, 9))
    cracks = polyline([(cx - 26, cy + 16), (cx - 12, cy + 10), (cx - 4, cy + 18), (cx + 8, cy + 10), (cx + 26,
        cy + 16)],
                      stroke="#fff3b0", sw=3)
    return foot + cracks + polyline([(cx - 20, cy + 24), (cx + 20, cy + 24)], stroke="#fff3b0", sw=2)


# --- the battle loadout --------------------------------------------------------------------------


def header_band(pic, x, y, w, color=WOOD):
    """The wooden strip across the top of a panel that its title sits on."""
    return rect(x, y, w, 40, pic.lin([(0, shade(color, 1.25)), (1, color)]), stroke=INK, sw=3, r=10) + rect(
        x + 6, y + 5, w - 12, 4, "#ffffff", sw=0, r=2, opacity=0.25)


def panel_with_header(w, h):
    pic = Pic(w, h)
    pic.add(parchment_panel(pic, 0, 0, w, h))
    pic.add(header_band(pic, 14, 10, w - 28))
    return pic


def loadout_pictures(ctx):
    render(ctx, "ui/peizhi/panel_units.png", panel_with_header(470, 548))
    render(ctx, "ui/peizhi/panel_heroes.png", panel_with_header(470, 262))
    render(ctx, "ui/peizhi/panel_info.png", panel_with_header(470, 272))
    render(ctx, "ui/peizhi/panel_tips.png", panel_with_header(262, 548))
    bar = Pic(1040, 128)
    bar.add(wood_frame(bar, 0, 0, 1040, 128))
    bar.add(rect(822, 18, 2, 92, WOOD_DARK, sw=0, opacity=0.6))
    render(ctx, "ui/peizhi/slot_bar.png", bar)
    title = Pic(560, 80)
    title.add(path("M20 14 L540 14 L520 40 L540 66 L20 66 L40 40 Z", "#000000", sw=0, opacity=0.25,
        transform="translate(0,3)"))
    title.add(path("M20 12 L540 12 L520 38 L540 64 L20 64 L40 38 Z", title.lin([(0, "#e25a4a"), (1, RED_DARK)]), sw=3))
    title.add(rect(70, 8, 420, 60, title.lin([(0, "#fff3c4"), (1, GOLD_MID)]), stroke=INK, sw=3, r=10))
    render(ctx, "ui/peizhi/title.png", title)
    # the fight button: crossed swords on a red shield-shaped plate, with room for its title
    for state in ("n", "p"):
        pic = Pic(200, 110)
        body = (rect(6, 10, 188, 94, "#000000", sw=0, r=22, opacity=0.3)
                + rect(4, 4, 192, 96, pic.lin([(0, "#ff8a6a"), (0.5, RED), (1, RED_DARK)]), stroke=INK, sw=3.5, r=22)
                + rect(11, 11, 178, 82, "none", stroke=GOLD, sw=2.5, r=16)
                + sword_icon(32, 56, 0.62, -35) + sword_icon(32, 56, 0.62, 35)
                + sword_icon(168, 56, 0.62, -35) + sword_icon(168, 56, 0.62, 35))
        if state == "p":
            body = group(group(body, filter=darker_filter(pic)),
                transform="translate(100,57) scale(0.95) translate(-100,-55)")
        pic.add(body)
        render(ctx, f"ui/peizhi/btn_fight_{state}.png", pic)
    round_button(ctx, "ui/peizhi/btn_back", 76, back_mark)
    # the lock over a slot still for sale (shown 1.65 times bigger)
    for n, k in ((1, 1.0), (2, 0.8), (3, None)):
        pic = Pic(52, 52)
        body = rect(2, 2, 48, 47, pic.lin([(0, "#5b4a3c"), (1, "#2e2219")]), stroke=INK, sw=2.5, r=8) + lock(26, 28,
            0.8)
        if k == 0.8:
            body = group(body, filter=darker_filter(pic))
        elif k is None:
            body = group(body, filter=grey_filter(pic, 0.8))
        pic.add(body)
        render(ctx, f"ui/img_ZhuCJH_{n}.png", pic)
    # role and range badges on the unit list buttons
    badges = {
        "ui/act.png": (RED, lambda c: sword_icon(c, c + 1, 0.5, 45)),
        "ui/fang.png": (BLUE, lambda c: shield_icon(c, c - 1, 0.52, fill=STEEL, rim=GOLD)),
        "ui/fu.png": (GREEN, lambda c: plus_mark(c, c)),
        "ui/far.png": ("#8a5a34", lambda c: bow_mark(c, c)),
        "ui/nofar.png": ("#6b7280", lambda c: sword_icon(c - 3, c + 1, 0.45, -30) + sword_icon(c + 3, c + 1, 0.45, 30)),
    }
    for rel, (color, draw) in badges.items():
        pic = Pic(30, 30)
        pic.add(circle(15, 15, 13, color, stroke=INK, sw=2.2), draw(15))
        render(ctx, rel, pic)


def back_mark(cx, cy, s):
    return path(f"M{num(cx - 14 * s)} {num(cy)} L{num(cx + 2 * s)} {num(cy - 14 * s)} L{num(cx + 2 * s)} "
                f"{num(cy - 6 * s)} "
                f"L{num(cx + 14 * s)} {num(cy - 6 * s)} L{num(cx + 14 * s)} {num(cy + 6 * s)} L{num(cx + 2 * s)} "
                f"{num(cy + 6 * s)} L{num(cx + 2 * s)} {num(cy + 14 * s)} Z", "#ffffff", sw=2.2 * s)


def plus_mark(cx, cy):
    return path(f"M{cx - 3} {cy - 9} L{cx + 3} {cy - 9} L{cx + 3} {cy - 3} L{cx + 9} {cy - 3} L{cx + 9} "
                f"{cy + 3} L{cx + 3} "
                f"{cy + 3} L{cx + 3} {cy + 9} L{cx - 3} {cy + 9} L{cx - 3} {cy + 3} L{cx - 9} {cy + 3} "
                f"L{cx - 9} {cy - 3} "
                f"L{cx - 3} {cy - 3} Z", "#ffffff", sw=1.6)


def bow_mark(cx, cy):
    return (path(f"M{cx - 4} {cy - 10} Q{cx + 10} {cy} {cx - 4} {cy + 10}", "none", stroke="#f6e7c1", sw=2.6)
            + line(cx - 4, cy - 10, cx - 4, cy + 10, stroke="#ffffff", sw=1.2)
            + line(cx - 8, cy, cx + 9, cy, stroke="#ffffff", sw=1.6) + poly([(cx + 10, cy), (cx + 6, cy - 3), (cx + 6,
                cy + 3)], "#ffffff", sw=0))


# --- the campaign map ----------------------------------------------------------------------------

# where the fourteen level buttons of a chapter stand (shared by every page of the layout)
LEVEL_SPOTS = [(140, 560), (300, 610), (460, 560), (620, 610), (780, 560), (940, 610), (1110, 540),
               (1000, 390), (840, 340), (680, 390), (520, 340), (360, 390), (200, 300), (520, 170)]

CHAPTERS = {
    # n -> (name, ground, ground dark, tree dark, tree light, far hills)
    1: ("meadows", "#8cc455", "#6aa640", "#4f9a3a", "#68b447", "#a9c7dc"),
    2: ("forest", "#6fae4a", "#4f8a34", "#2f6f3a", "#3f8a46", "#93b3cf"),
    3: ("autumn", "#c9b45a", "#a8923e", "#b8582d", "#e07a45", "#c9b8a0"),
    4: ("desert", "#e6c98a", "#c9a45e", "#7aa43e", "#9cc257", "#e0c9a6"),
    5: ("snow", "#e8f0f6", "#b9cadb", "#3f6f5a", "#5a8a6a", "#c9d6e6"),
    6: ("marsh", "#7f9a5a", "#5f7a42", "#3e5a34", "#56764a", "#9aa6a0"),
    7: ("ashes", "#9a7f6a", "#6f5a4a", "#4a3a30", "#6a5040", "#b87a5a"),
}


def chapter_map(n):
    name, ground, ground_dark, tree_dark, tree_light, hills = CHAPTERS[n]
    rng = random.Random(300 + n)
    pic = Pic(1280, 800)
    py = lambda y: 800 - y  # picture y of a design y
    pic.add(rect(0, 0, 1280, 800, pic.lin([(0, shade(ground, 1.15)), (1, ground_dark)]), sw=0))
    # far hills along the top edge, under the chapter title
    pic.add(rect(0, 0, 1280, 132, pic.lin([(0, "#9fd2f2"), (1, "#e2f2f6")]), sw=0))
    peaks = [(0, 132), (0, 90)]
    x = 0.0
    while x < 1280:
        x += rng.uniform(60, 120)
        peaks.append((x, rng.uniform(40, 70) if len(peaks) % 2 else rng.uniform(86, 110)))
    peaks += [(1280, 90), (1280, 132)]
    pic.add(mountains(peaks, hills, snow="#f4f7fb"))
    hill = [(x, 118 + 8 * math.sin(x / 90.0 + n)) for x in range(0, 1300, 20)]
    pic.add(path("M0 140 " + " ".join(f"L{x} {num(y)}" for x, y in hill) + " L1280 140 Z", shade(ground, 1.15), sw=0))
    # lighter patches, a river and a lake
    for _ in range(26):
        pic.add(ellipse(rng.uniform(0, 1280), rng.uniform(160, 800), rng.uniform(40, 110), rng.uniform(12, 26),
                        shade(ground, 1.2), sw=0, opacity=0.35))
    river = "#7fc0ef" if name != "ashes" else "#e8763a"
    pic.add(path("M-20 470 Q200 430 300 500 Q420 590 600 510 Q760 440 980 500 Q1140 540 1300 470", "none", stroke=INK,
        sw=26,
                 opacity=0.9))
    pic.add(path("M-20 470 Q200 430 300 500 Q420 590 600 510 Q760 440 980 500 Q1140 540 1300 470", "none",
        stroke=river, sw=20))
    pic.add(path("M-20 470 Q200 430 300 500 Q420 590 600 510 Q760 440 980 500 Q1140 540 1300 470", "none",
        stroke="#ffffff",
                 sw=3, opacity=0.4, stroke_dasharray="18 30"))
    # the road from level to level
    pts = [(x, py(y)) for x, y in LEVEL_SPOTS]
    d = f"M{pts[0][0]} {pts[0][1]}"
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2 + 18
        d += f" Q{num(mx)} {num(my)} {x1} {y1}"
    d += f" Q{num(pts[-1][0] + 200)} {num(pts[-1][1] + 40)} 1010 720"
    pic.add(path(d, "none", stroke="#8a6a40", sw=24), path(d, "none", stroke="#e6d6ae", sw=18),
            path(d, "none", stroke="#b8925a", sw=3, stroke_dasharray="10 12"))
    # trees and rocks away from the road
    bx, by = LEVEL_SPOTS[-1]
    castle_at = (1010, 720)

    def clear(x, y):
        near_level = any((x - px) ** 2 + (y - py_) ** 2 < 110 ** 2 or (abs(x - px) < 60 and 0 < y - py_ < 110)
                         for px, py_ in pts)
        near_castle = abs(x - castle_at[0]) < 150 and castle_at[1] - 190 < y < castle_at[1] + 30
        return not near_level and not near_castle and not 420 < y < 600
    placed = 0
    while placed < 46:
        x, y = rng.uniform(20, 1260), rng.uniform(150, 780)
        if not clear(x, y):
            continue
        placed += 1
        if name in ("snow", "forest", "ashes") and rng.random() < 0.6:
            pic.add(pine(x, y, rng.uniform(34, 52), tree_dark, sw=2.5))
        elif name == "desert" and rng.random() < 0.5:
            pic.add(ellipse(x, y, 22, 10, "#c9a45e", stroke=INK, sw=2), ellipse(x - 4, y - 4, 8, 3, "#f4e2b4", sw=0))
        else:
            pic.add(tree(x, y, rng.uniform(14, 20), seed=rng.randrange(99), dark=tree_dark, light=tree_light))
    # the enemy's castle at the end of the road
    look = Look(roof=(RED, RED_DARK), stone=ENEMY_STONE, stone_top=ENEMY_STONE_TOP)
    castle = (rect(-90, -70, 180, 70, look.stone, sw=3) + crenels(-94, 94, -70, look, size=12, gap=8)
              + round_tower(-90, 0, 24, -120, look, roof_height=54, flag=RED)
              + round_tower(90, 0, 24, -120, look, roof_height=54, flag=RED)
              + round_tower(0, -40, 30, -150, look, roof_height=70, flag=RED)
              + path("M-18 0 L-18 -30 Q-18 -46 0 -46 Q18 -46 18 -30 L18 0 Z", look.door, sw=3))
    pic.add(group(castle, transform=f"translate({castle_at[0]},{castle_at[1]}) scale(0.75)"))
    # the player's city at the start of the road
    sx, sy = LEVEL_SPOTS[0]
    look = Look()
    home = (rect(-50, -44, 100, 44, look.stone, sw=3) + crenels(-54, 54, -44, look, size=10, gap=7)
            + round_tower(-50, 0, 18, -80, look, roof_height=40, flag=BLUE) + round_tower(50, 0, 18, -80, look,
                roof_height=40))
    pic.add(group(home, transform=f"translate({sx - 40},{py(sy) - 60}) scale(0.8)"))
    return pic


def level_button(s, state):
    """A level's button: the enemy soldier it features on a round shield (shown mirrored, facing right)."""
    size = 96
    pic = Pic(size, size)
    p = posed("sold", s)
    c = size / 2
    inner = [
        circle(c, c + 3, c - 4, "#000000", sw=0, opacity=0.3),
        circle(c, c, c - 4, pic.lin([(0, "#ff9a7e"), (0.5, RED), (1, RED_DARK)]), stroke=INK, sw=3),
        circle(c, c, c - 12, pic.lin([(0, PARCHMENT), (1, PARCHMENT_MID)]), stroke=INK, sw=2.5),
    ]
    clip = pic.clip(circle(c, c, c - 14, "#000", sw=0))
    inner.append(group(fit_figure(p, 18, 12, size - 36, size - 24, False, f"x{s}_", zoom=1.35, lift=10),
        clip_path=clip))
    inner.append(circle(c, c, c - 12, "none", stroke=INK, sw=2.5))
    for a in range(0, 360, 45):
        t = math.radians(a)
        inner.append(circle(c + (c - 8) * math.cos(t), c + (c - 8) * math.sin(t), 2.2, GOLD, sw=1))
    body = "".join(inner)
    if state == 2:
        body = group(group(body, filter=darker_filter(pic)),
            transform=f"translate({c},{c}) scale(0.95) translate({-c},{-c})")
    elif state == 3:
        body = group(body, filter=grey_filter(pic, 0.75)) + lock(c, c + 8, 1.1)
    pic.add(body)
    return pic


def boss_button(state):
    size = 128
    pic = Pic(size, size)
    c = size / 2
    look = Look(roof=(RED, RED_DARK), stone=ENEMY_STONE, stone_top=ENEMY_STONE_TOP)
    castle = (rect(-34, -30, 68, 30, look.stone, sw=2.5) + crenels(-36, 36, -30, look, size=8, gap=5)
              + round_tower(-32, 0, 12, -52, look, roof_height=26, flag=RED) + round_tower(32, 0, 12, -52, look,
                  roof_height=26)
              + round_tower(0, -18, 15, -66, look, roof_height=32, flag=RED)
              + path("M-9 0 L-9 -14 Q-9 -22 0 -22 Q9 -22 9 -14 L9 0 Z", look.door, sw=2))
    body = (circle(c, c + 3, c - 4, "#000000", sw=0, opacity=0.3)
            + circle(c, c, c - 4, pic.lin([(0, "#fff3c4"), (0.5, GOLD), (1, GOLD_DARK)]), stroke=INK, sw=3.5)
            + circle(c, c, c - 14, pic.lin([(0, "#e25a4a"), (1, RED_DARK)]), stroke=INK, sw=3)
            + group(castle, transform=f"translate({c},{c + 28}) scale(0.85)")
            + horns_mark(c, c - 44, 8))
    if state == 2:
        body = group(group(body, filter=darker_filter(pic)),
            transform=f"translate({c},{c}) scale(0.95) translate({-c},{-c})")
    elif state == 3:
        body = group(body, filter=grey_filter(pic, 0.75)) + lock(c, c + 8, 1.3)
    pic.add(body)
    return pic


def campaign_pictures(ctx):
    for n in CHAPTERS:
        render(ctx, f"ui/xuanguan/map_{n}.png", chapter_map(n))
    for s in SOLDIERS:
        for state in (1, 2, 3):
            render(ctx, f"ui/img_XGsold{s}_{state}.png", level_button(s, state))
    for state in (1, 2, 3):
        render(ctx, f"ui/xuanguan/boss_{state}.png", boss_button(state))
    title = Pic(460, 84)
    title.add(path("M14 18 L446 18 L426 44 L446 70 L14 70 L34 44 Z", title.lin([(0, "#6b8fe0"), (1, BLUE_DARK)]), sw=3))
    title.add(rect(62, 8, 336, 66, title.lin([(0, "#fff3c4"), (1, GOLD_MID)]), stroke=INK, sw=3, r=12))
    title.add(rect(70, 15, 320, 52, "none", stroke="#fff7d6", sw=2, r=8, opacity=0.8))
    render(ctx, "ui/xuanguan/title.png", title)
    round_button(ctx, "ui/xuanguan/btn_close", 72, close_mark)
    for rel, flip in (("ui/xuanguan/arrow_left.png", True), ("ui/xuanguan/arrow_right.png", False)):
        pic = Pic(48, 72)
        body = path("M10 6 L42 36 L10 66 L18 36 Z", "#fff3c4", sw=3)
        pic.add(group(body, transform="translate(48,0) scale(-1,1)") if flip else body)
        render(ctx, rel, pic)


def close_mark(cx, cy, s):
    return (line(cx - 10 * s, cy - 10 * s, cx + 10 * s, cy + 10 * s, stroke=INK, sw=9 * s)
            + line(cx + 10 * s, cy - 10 * s, cx - 10 * s, cy + 10 * s, stroke=INK, sw=9 * s)
            + line(cx - 10 * s, cy - 10 * s, cx + 10 * s, cy + 10 * s, stroke="#ffffff", sw=5 * s)
            + line(cx + 10 * s, cy - 10 * s, cx - 10 * s, cy + 10 * s, stroke="#ffffff", sw=5 * s))


# --- results, rewards and dialogs ----------------------------------------------------------------


def result_pictures(ctx):
    for rel, win in (("ui/result/win_panel.png", True), ("ui/result/lose_panel.png", False)):
        w, h = 640, 420
        pic = Pic(w, h)
        pic.add(parchment_panel(pic, 0, 40, w, h - 40, r=22))
        color = (RED, RED_DARK) if win else ("#6b7280", "#3f4654")
        pic.add(path(f"M30 30 L{w - 30} 30 L{w - 60} 66 L{w - 30} 102 L30 102 L60 66 Z", pic.lin([(0, shade(color[0],
            1.2)), (1, color[1])]),
                     sw=3.5))
        pic.add(rect(110, 18, w - 220, 96, pic.lin([(0, "#fff3c4"), (1, GOLD_MID)] if win else [(0, "#e8e8ec"), (1,
            "#a8acb8")]),
                     stroke=INK, sw=3.5, r=16))
        if not win:
            pic.add(sword_icon(w / 2 - 150, 66, 0.7, 120, fill="#b8bcc6"), sword_icon(w / 2 + 150, 66, 0.7, -120,
                fill="#b8bcc6"))
        render(ctx, rel, pic)
    star = Pic(86, 86)
    star.add(star_shape(43, 46, 38))
    render(ctx, "ui/result/star.png", star)
    star = Pic(86, 86)
    star.add(poly(star_points(43, 46, 38, 18), "#5a4a3c", sw=3, opacity=0.6))
    render(ctx, "ui/result/star_empty.png", star)
    # reward icons: gold, gems, stamina, stone, and the three trophies
    icons = {0: lambda: coin(32, 32, 22), 1: lambda: gem(32, 34, 22), 2: lambda: flask(32, 34, 20),
        3: lambda: stone_block(32, 34, 22)}
    for t, draw in icons.items():
        pic = Pic(64, 64)
        pic.add(draw())
        render(ctx, f"item/res{t}.png", pic)
    trophies = {1: horn_trophy, 2: banner_trophy, 3: crown_trophy}
    for n, draw in trophies.items():
        pic = Pic(64, 64)
        pic.add(circle(32, 32, 29, pic.rad([(0, "#fff7d6"), (1, GOLD_MID)]), stroke=INK, sw=2.5), draw(32, 32))
        render(ctx, f"item/img_{n}.png", pic)
    # the pause dialog
    pic = Pic(480, 400)
    pic.add(parchment_panel(pic, 0, 30, 480, 370, r=22))
    pic.add(header_band(pic, 40, 10, 400, color=BLUE_DARK))
    render(ctx, "ui/pause/panel.png", pic)
    wide_button(ctx, "ui/pause/btn_continue", 300, 72, GREEN, GREEN_DARK)
    wide_button(ctx, "ui/pause/btn_home", 300, 72, RED, RED_DARK)
    round_button(ctx, "ui/pause/btn_sound_on", 76, lambda cx, cy, s: speaker_mark(cx, cy, s, True))
    round_button(ctx, "ui/pause/btn_sound_off", 76, lambda cx, cy, s: speaker_mark(cx, cy, s, False))
    # the slot purchase dialog
    pic = Pic(560, 320)
    pic.add(parchment_panel(pic, 0, 20, 560, 300, r=22))
    pic.add(header_band(pic, 30, 4, 500, color=GOLD_DARK))
    pic.add(group(lock(0, 0, 1.5), transform="translate(70,170)"), gem(486, 168, 20))
    render(ctx, "ui/buytfw/panel.png", pic)


def wide_button(ctx, rel_base, w, h, color, dark):
    for state in ("n", "p"):
        pic = Pic(w, h)
        body = (rect(4, 8, w - 8, h - 10, "#000000", sw=0, r=18, opacity=0.3)
                + rect(3, 3, w - 6, h - 10, pic.lin([(0, shade(color, 1.3)), (0.5, color), (1, dark)]), stroke=INK,
                    sw=3, r=18)
                + rect(9, 8, w - 18, 8, "#ffffff", sw=0, r=4, opacity=0.3))
        if state == "p":
            body = group(group(body, filter=darker_filter(pic)),
                transform=f"translate({w / 2},{h / 2 + 2}) scale(0.96) translate({-w / 2},{-h / 2})")
        pic.add(body)
        render(ctx, f"{rel_base}_{state}.png", pic)


def speaker_mark(cx, cy, s, on):
    out = path(f"M{num(cx - 14 * s)} {num(cy - 6 * s)} L{num(cx - 6 * s)} {num(cy - 6 * s)} L{num(cx + 4 * s)} "
               f"{num(cy - 15 * s)} "
               f"L{num(cx + 4 * s)} {num(cy + 15 * s)} L{num(cx - 6 * s)} {num(cy + 6 * s)} L{num(cx - 14 * s)} "
               f"{num(cy + 6 * s)} Z",
               "#ffffff", sw=2 * s)
    if on:
        out += path(f"M{num(cx + 9 * s)} {num(cy - 8 * s)} Q{num(cx + 15 * s)} {num(cy)} {num(cx + 9 * s)} "
                    f"{num(cy + 8 * s)}",
                    "none", stroke="#ffffff", sw=3 * s)
        out += path(f"M{num(cx + 13 * s)} {num(cy - 13 * s)} Q{num(cx + 22 * s)} {num(cy)} {num(cx + 13 * s)} "
                    f"{num(cy + 13 * s)}",
                    "none", stroke="#ffffff", sw=3 * s)
    else:
        out += line(cx + 9 * s, cy - 8 * s, cx + 21 * s, cy + 8 * s, stroke=RED, sw=4 * s)
        out += line(cx + 21 * s, cy - 8 * s, cx + 9 * s, cy + 8 * s, stroke=RED, sw=4 * s)
    return out


def horn_trophy(cx, cy):
    return (path(f"M{cx - 18} {cy + 6} Q{cx - 2} {cy + 2} {cx + 10} {cy - 14} L{cx + 18} {cy - 6} Q{cx + 2} "
                 f"{cy + 14} {cx - 16} "
                 f"{cy + 14} Z", "#c08a5a", sw=2.5) + rect(cx - 20, cy + 4, 6, 12, GOLD, sw=2, r=2))


def banner_trophy(cx, cy):
    return (line(cx - 12, cy + 20, cx - 12, cy - 20, stroke=WOOD_DARK, sw=3)
            + path(f"M{cx - 11} {cy - 18} L{cx + 16} {cy - 18} L{cx + 16} {cy + 8} L{cx + 2} {cy + 2} "
                   f"L{cx - 11} {cy + 8} Z",
                   "#c7d0da", sw=2.2) + horns_mark(cx + 2, cy - 6, 6))


def crown_trophy(cx, cy):
    return crown_mark(cx, cy + 2, 18) + circle(cx, cy - 2, 3, RED, sw=1.2)


def build(ctx):
    build_unit_pictures(ctx)
    build_projectiles(ctx)
    build_walls(ctx)
    health_bars(ctx)
    minimap_markers(ctx)
    drop_hints(ctx)
    hud_pictures(ctx)
    skill_icons(ctx)
    loadout_pictures(ctx)
    campaign_pictures(ctx)
    result_pictures(ctx)
