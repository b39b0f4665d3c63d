"""Pictures of the start-up and city screens: the title backgrounds, the title
lettering, the loading bar, the splash card, the city and its building
buttons, the resource bar, the avatar frame and portraits, the exit dialog.

Everything is flat vector art drawn here as SVG: one warm palette, one dark
brown outline, the player's side blue and the enemy red. Pictures that the
game draws words on leave the room for them empty. A pressed button is its
normal picture a little smaller, lower and darker, so both states of a button
always match.
"""

import math
import os
import random
from xml.sax.saxutils import escape

import truetype

BOLD_TTF = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FAMILY = "DejaVu Sans"

# --- palette -------------------------------------------------------------------------------------

INK = "#3a2414"  # every outline
GOLD = "#ffd45a"
GOLD_MID = "#f2a93b"
GOLD_DARK = "#b8701c"
PARCHMENT = "#f6e7c1"
PARCHMENT_MID = "#e8cf97"
PARCHMENT_DARK = "#c49a5c"
WOOD = "#8a5a34"
WOOD_DARK = "#5e3b22"
BLUE = "#4a7fd8"
BLUE_DARK = "#2f59a8"
BLUE_LIGHT = "#8fc0ff"
RED = "#d4473a"
RED_DARK = "#93271f"
GREEN = "#6cc04a"
GREEN_DARK = "#3f8a2c"
STEEL = "#dfe6ee"
STEEL_DARK = "#8d9bb0"
HUD = "#1c130c"  # the dark translucent plates of the HUD

ROOFS = {
    "blue": ("#4d80d8", "#3561b2"),
    "terra": ("#e07a45", "#b8582d"),
    "slate": ("#7e8cab", "#5e6a88"),
    "green": ("#5aa85a", "#3e8042"),
}


def num(v):
    return f"{round(v, 2):g}"


def attrs(kw):
    out = []
    for key, value in kw.items():
        if value is None:
            continue
        name = key.rstrip("_").replace("_", "-")
        out.append(f'{name}="{value if isinstance(value, str) else num(value)}"')
    return " ".join(out)


def el(tag, **kw):
    return f"<{tag} {attrs(kw)}/>"


def group(body, **kw):
    body = "".join(body) if isinstance(body, (list, tuple)) else body
    return f"<g {attrs(kw)}>{body}</g>" if kw else f"<g>{body}</g>"


def pts(points):
    return " ".join(f"{num(x)},{num(y)}" for x, y in points)


def poly(points, fill, stroke=INK, sw=3, **kw):
    return el(
        "polygon",
        points=pts(points),
        fill=fill,
        stroke=stroke if sw else None,
        stroke_width=sw or None,
        stroke_linejoin="round",
        **kw,
    )


def path(d, fill, stroke=INK, sw=3, **kw):
    return el(
        "path",
        d=d,
        fill=fill,
        stroke=stroke if sw else None,
        stroke_width=sw or None,
        stroke_linejoin="round",
        stroke_linecap="round",
        **kw,
    )


def rect(x, y, w, h, fill, stroke=INK, sw=3, r=0, **kw):
    return el(
        "rect",
        x=x,
        y=y,
        width=w,
        height=h,
        rx=r or None,
        fill=fill,
        stroke=stroke if sw else None,
        stroke_width=sw or None,
        stroke_linejoin="round",
        **kw,
    )


def circle(cx, cy, r, fill, stroke=INK, sw=3, **kw):
    return el("circle", cx=cx, cy=cy, r=r, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, **kw)


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=3, **kw):
    return el(
        "ellipse", cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, **kw
    )


def line(x1, y1, x2, y2, stroke=INK, sw=3, **kw):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, stroke=stroke, stroke_width=sw, stroke_linecap="round", **kw)


def polyline(points, stroke=INK, sw=3, **kw):
    return el(
        "polyline",
        points=pts(points),
        fill="none",
        stroke=stroke,
        stroke_width=sw,
        stroke_linecap="round",
        stroke_linejoin="round",
        **kw,
    )


def place(body, x=0, y=0, s=1, flip=False):
    """body drawn in its own units, moved to (x, y) and scaled by s (mirrored with flip)."""
    sx = -s if flip else s
    return group(body, transform=f"translate({num(x)},{num(y)}) scale({num(sx)},{num(s)})")


def blobs(circles, fill, edge=INK, sw=3, **kw):
    """Overlapping circles drawn as one shape with a single outline round the union."""
    under = "".join(circle(x, y, r + sw / 2, edge, sw=0) for x, y, r in circles)
    over = "".join(circle(x, y, r, fill, sw=0) for x, y, r in circles)
    return group(under + over, **kw) if kw else under + over


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    out = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


class Pic:
    """One picture: gradients and clips go to defs, shapes to the body, in drawing order."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self._next = 0

    def _id(self, base):
        self._next += 1
        return f"{base}{self._next}"

    @staticmethod
    def _stops(stops):
        out = []
        for stop in stops:
            offset, color = stop[0], stop[1]
            opacity = f' stop-opacity="{num(stop[2])}"' if len(stop) > 2 else ""
            out.append(f'<stop offset="{num(offset)}" stop-color="{color}"{opacity}/>')
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        gid = self._id("l")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}"'
            f"{units}>{self._stops(stops)}</linearGradient>"
        )
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        gid = self._id("r")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        focus = f' fx="{num(fx)}" fy="{num(fy)}"' if fx is not None else ""
        self.defs.append(
            f'<radialGradient id="{gid}" cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}"{focus}{units}>'
            f"{self._stops(stops)}</radialGradient>"
        )
        return f"url(#{gid})"

    def clip(self, shape):
        cid = self._id("c")
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f"url(#{cid})"

    def filter(self, content):
        fid = self._id("f")
        self.defs.append(
            f'<filter id="{fid}" x="-5%" y="-5%" width="110%" height="110%" '
            f'color-interpolation-filters="sRGB">{content}</filter>'
        )
        return f"url(#{fid})"

    def add(self, *parts):
        for part in parts:
            if isinstance(part, (list, tuple)):
                self.body.extend(part)
            else:
                self.body.append(part)

    def svg(self):
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
            f'viewBox="0 0 {self.width} {self.height}">\n<defs>{"".join(self.defs)}</defs>\n'
            + "\n".join(self.body)
            + "\n</svg>\n"
        )


def render(ctx, rel, pic):
    ctx.svg_to_png(rel, pic.svg(), pic.width, pic.height)


def button(ctx, rel_base, width, height, draw):
    """The _n and _p pictures of a button; draw(pic) returns (shadow, body)."""
    for state in ("n", "p"):
        pic = Pic(width, height)
        shadow, body = draw(pic)
        if state == "p":
            darker = pic.filter('<feColorMatrix type="matrix" values="0.8 0 0 0 0 0 0.8 0 0 0 0 0 0.8 0 0 0 0 0 1 0"/>')
            cx, cy = width / 2, height / 2
            body = group(
                group(body, filter=darker),
                transform=f"translate({num(cx)},{num(cy + 3)}) scale(0.96) translate({num(-cx)},{num(-cy)})",
            )
        pic.add(shadow, body)
        render(ctx, f"{rel_base}_{state}.png", pic)


# --- icons (drawn in a 48 x 48 box) --------------------------------------------------------------


def gem(pic, sw=2.5):
    outline = [(14, 8), (34, 8), (44, 19), (24, 43), (4, 19)]
    facets = [
        ([(14, 8), (34, 8), (30, 19), (18, 19)], "#b8ecff"),
        ([(14, 8), (18, 19), (4, 19)], "#6cc6ff"),
        ([(34, 8), (44, 19), (30, 19)], "#3f98ea"),
        ([(4, 19), (18, 19), (24, 43)], "#3a86dc"),
        ([(18, 19), (30, 19), (24, 43)], "#58b0f4"),
        ([(30, 19), (44, 19), (24, 43)], "#2462c0"),
    ]
    out = [poly(outline, "#3f98ea", sw=sw + 2)]
    out += [poly(p, c, stroke="#1d4f9c", sw=0.8) for p, c in facets]
    out.append(poly(outline, "none", sw=sw))
    out.append(poly(star_points(14, 14, 5, 1.4, 4, 0), "#ffffff", sw=0))
    return "".join(out)


def coin(pic, sw=2.5, mark=True):
    face = pic.rad([(0, "#fff3a6"), (0.55, "#ffcf3a"), (1, "#ee9f18")], cx=0.4, cy=0.35, r=0.7)
    out = [
        circle(24, 26, 18, "#b8701c", sw=sw),  # the coin's edge, seen below its face
        circle(24, 23, 18, face, sw=sw),
        circle(24, 23, 13.5, "none", stroke="#d48a18", sw=2),
    ]
    if mark:  # a small crown pressed into the face
        out.append(
            poly(
                [(16, 28), (16, 18), (20, 22), (24, 15), (28, 22), (32, 18), (32, 28)],
                "#f0ae26",
                stroke="#c07414",
                sw=1.6,
            )
        )
    out.append(path("M11 19 A14 14 0 0 1 20 10", "none", stroke="#ffffff", sw=2.5, opacity=0.8))
    return "".join(out)


def star(pic, sw=2.5):
    fill = pic.lin([(0, "#fff4a0"), (0.5, "#ffd23a"), (1, "#f09a1a")])
    return (
        poly(star_points(24, 26, 21, 9.5), fill, sw=sw)
        + poly(star_points(24, 25, 11, 5), "#fff7c8", sw=0, opacity=0.75)
        + circle(16, 18, 2, "#ffffff", sw=0)
    )


FLASK = "M19 16 L19 19 C9 22 6 32 11 39 C15 45 33 45 37 39 C42 32 39 22 29 19 L29 16 Z"


def flask(pic, sw=2.5, bolt=False):
    liquid = pic.lin([(0, "#a8f57a"), (1, "#2fa83a")])
    clip = pic.clip(el("path", d=FLASK))
    out = [
        path(FLASK, "#e6f6ff", sw=sw),
        group(
            path("M4 26 C12 23 18 28 24 25 C30 22 36 27 44 24 L44 48 L4 48 Z", liquid, sw=0)
            + path("M4 26 C12 23 18 28 24 25 C30 22 36 27 44 24", "none", stroke="#d9ffc0", sw=1.6),
            clip_path=clip,
        ),
        circle(29, 36, 2, "#e9ffd8", sw=0, opacity=0.8),
        circle(21, 39, 1.4, "#e9ffd8", sw=0, opacity=0.8),
        path(FLASK, "none", sw=sw),
        path("M13 31 C13 27 15 25 18 24", "none", stroke="#ffffff", sw=2.5, opacity=0.85),
        rect(17, 5, 14, 10, "#b9814a", sw=sw, r=3),
        line(20, 8, 20, 12, stroke="#8a5a34", sw=1.5),
    ]
    if bolt:
        out.append(
            poly([(28, 20), (16, 34), (23, 34), (19, 45), (33, 30), (26, 30), (30, 20)], "#fff3a0", stroke=INK, sw=1.8)
        )
    return "".join(out)


def plus_sign(cx, cy, size, sw=2.5, fill="#ffffff"):
    a = size / 2
    b = size / 6.5
    shape = [
        (cx - b, cy - a),
        (cx + b, cy - a),
        (cx + b, cy - b),
        (cx + a, cy - b),
        (cx + a, cy + b),
        (cx + b, cy + b),
        (cx + b, cy + a),
        (cx - b, cy + a),
        (cx - b, cy + b),
        (cx - a, cy + b),
        (cx - a, cy - b),
        (cx - b, cy - b),
    ]
    return poly(shape, fill, sw=sw)


def icon(ctx, rel, draw, size=48):
    pic = Pic(size, size)
    pic.add(place(draw(pic), s=size / 48))
    render(ctx, rel, pic)


def build_icons(ctx):
    icon(ctx, "ui/city/icon_gem.png", gem)
    icon(ctx, "ui/city/icon_gold.png", coin)
    icon(ctx, "ui/city/icon_level.png", star)
    icon(ctx, "ui/city/icon_huoli.png", flask)
    icon(ctx, "ui/img_TiLi.png", lambda pic: flask(pic, bolt=True))

    def buy_gold(pic):
        body = place(coin(pic, mark=False), 2, 0, 60 / 48) + plus_sign(32, 29, 26, sw=3)
        return ellipse(32, 59, 20, 3.5, "#000000", sw=0, opacity=0.25), body

    def buy_stamina(pic):
        body = place(flask(pic), 3, 1, 58 / 48) + plus_sign(32, 42, 20, sw=3)
        return ellipse(32, 59, 18, 3.5, "#000000", sw=0, opacity=0.25), body

    def buy_gems(pic):
        ring = pic.lin([(0, "#fff0a0"), (0.5, "#f5b73e"), (1, "#b8701c")])
        inner = pic.rad([(0, "#3d6fc4"), (1, "#14275a")], cy=0.35, r=0.65)
        body = (
            circle(48, 46, 41, ring, sw=3)
            + circle(48, 46, 33, inner, sw=2.5)
            + "".join(
                circle(48 + 37 * math.cos(math.radians(a)), 46 + 37 * math.sin(math.radians(a)), 2.2, "#fff6c8", sw=0)
                for a in range(0, 360, 45)
            )
            + place(gem(pic), 21, 19, 54 / 48)
            + poly(star_points(70, 26, 7, 1.8, 4, 0), "#ffffff", sw=0)
            + poly(star_points(27, 64, 4, 1, 4, 0), "#ffffff", sw=0, opacity=0.8)
        )
        return ellipse(48, 91, 34, 4, "#000000", sw=0, opacity=0.25), body

    button(ctx, "ui/city/btn_buyGold", 64, 64, buy_gold)
    button(ctx, "ui/city/btn_buyhuoli", 64, 64, buy_stamina)
    button(ctx, "ui/city/btn_BuyYB", 96, 96, buy_gems)


# --- HUD: resource bar, side panel, avatar frame, chat ---------------------------------------------


def hud_plate(pic, x, y, w, h, warm=False):
    """A dark translucent rounded plate with a thin gold rim."""
    r = h / 2
    fill = pic.lin([(0, "#4a3220" if warm else "#2c2219", 0.78), (1, "#1e130b" if warm else HUD, 0.7)])
    return rect(x, y, w, h, fill, sw=3, r=r) + rect(
        x + 2.5, y + 2.5, w - 5, h - 5, "none", stroke="#d9b26a", sw=1.6, r=r - 2.5, opacity=0.9
    )


def slot(pic, x, y, w, h):
    """One resource slot: a darker groove with a round socket for the icon at its left end."""
    r = h / 2
    return (
        rect(x, y, w, h, "#000000", sw=0, r=r, opacity=0.45)
        + rect(x + 0.75, y + 0.75, w - 1.5, h - 1.5, "none", stroke="#ffffff", sw=1.2, r=r, opacity=0.14)
        + circle(x + r, y + r, r + 2, pic.lin([(0, "#6a4a2c"), (1, "#2b1c10")]), sw=2.5)
        + circle(x + r, y + r, r - 2, "none", stroke="#e4bd70", sw=1.5, opacity=0.9)
    )


def resource_bar(ctx, rel, warm):
    pic = Pic(760, 64)
    pic.add(hud_plate(pic, 3, 4, 754, 56, warm))
    width, gap = 176, 10
    left = (760 - 4 * width - 3 * gap) / 2
    for i in range(4):
        pic.add(slot(pic, left + i * (width + gap), 14, width, 36))
    if warm:  # stitched leather
        pic.add(rect(9, 11, 742, 42, "none", stroke="#e9cf98", sw=1.2, r=21, stroke_dasharray="5 4", opacity=0.35))
    # little gold studs where the plate's ends curve
    for x in (16, 744):
        pic.add(circle(x, 32, 3.2, GOLD, sw=1.5))
    render(ctx, rel, pic)


def stamina_plate(ctx):
    pic = Pic(200, 48)
    pic.add(hud_plate(pic, 3, 3, 194, 42), slot(pic, 9, 9, 182, 30))
    render(ctx, "ui/city/huoli_bg.png", pic)


def avatar_frame(ctx):
    pic = Pic(130, 130)
    c = 65
    ring = pic.lin([(0, "#fff2a8"), (0.35, "#f7c04a"), (0.7, "#d98c1e"), (1, "#9a5a12")], 0.2, 0, 0.8, 1)
    donut = (
        f"M{c - 60} {c} A60 60 0 1 0 {c + 60} {c} A60 60 0 1 0 {c - 60} {c} Z "
        f"M{c - 52} {c} A52 52 0 1 1 {c + 52} {c} A52 52 0 1 1 {c - 52} {c} Z"
    )
    pic.add(
        path(donut, ring, sw=3, fill_rule="evenodd"), circle(c, c, 56, "none", stroke="#8a5214", sw=1.4, opacity=0.8)
    )
    for i in range(16):  # beads round the ring
        a = math.radians(i * 22.5 + 11.25)
        pic.add(circle(c + 56 * math.cos(a), c + 56 * math.sin(a), 1.8, "#fff6cc", sw=0, opacity=0.9))

    def jewel(x, y, r, color, dark):
        return (
            circle(x, y, r + 3, ring, sw=2.5)
            + circle(x, y, r, color, stroke=dark, sw=1.5)
            + circle(x - r * 0.35, y - r * 0.35, r * 0.32, "#ffffff", sw=0, opacity=0.85)
        )

    # laurel leaves along the outside of the ring, either side of the bottom jewel
    for side in (-1, 1):
        for i, a in enumerate((104, 116, 128, 140)):
            a = math.radians(90 + side * (a - 90))
            x, y = c + 59 * math.cos(a), c + 59 * math.sin(a)
            turn = math.degrees(a) + 90 + side * 25
            pic.add(
                ellipse(
                    0,
                    0,
                    7 - i * 0.6,
                    3,
                    "#f7c451",
                    sw=1.8,
                    transform=f"translate({num(x)},{num(y)}) rotate({num(turn)})",
                )
            )
    pic.add(
        jewel(c, 119, 5, "#3f8ff0", "#1a4a9a"),
        jewel(c, 10, 3.5, RED, RED_DARK),
        jewel(10, c, 3.5, "#45c06a", "#1f7a3a"),
        jewel(120, c, 3.5, "#45c06a", "#1f7a3a"),
    )
    render(ctx, "ui/city/avatar_frame.png", pic)


def side_panel(ctx):
    pic = Pic(120, 520)
    body = pic.lin([(0, "#3a281a", 0.82), (1, "#1c120a", 0.78)], 0, 0, 1, 0)
    pic.add(
        path("M0 14 L96 14 Q112 14 112 30 L112 490 Q112 506 96 506 L0 506 Z", body, sw=3),
        path("M0 20 L94 20 Q106 20 106 32 L106 488 Q106 500 94 500 L0 500", "none", stroke="#d9b26a", sw=1.6),
    )
    for y in (14, 506):  # gold caps at both ends
        cap = pic.lin([(0, "#fff0a0"), (1, "#c98a22")])
        pic.add(
            path(f"M0 {y - 10} L84 {y - 10} Q100 {y} 84 {y + 10} L0 {y + 10} Z", cap, sw=2.5),
            circle(84, y, 5, "#3f8ff0", stroke="#1a4a9a", sw=1.5),
            circle(82.5, y - 1.5, 1.6, "#ffffff", sw=0),
        )
    # faint dividers between the panel's button rows
    for y in range(130, 500, 116):
        pic.add(
            line(12, y, 96, y, stroke="#d9b26a", sw=1.2, opacity=0.35),
            poly([(54, y - 4), (58, y), (54, y + 4), (50, y)], "#d9b26a", sw=0, opacity=0.6),
        )
    render(ctx, "ui/city/panel_left.png", pic)


def chat_bubble(pic):
    """A speech bubble in a 64 box."""
    fill = pic.lin([(0, "#ffffff"), (1, "#dfe9f5")])
    shape = "M14 10 L50 10 Q58 10 58 18 L58 38 Q58 46 50 46 L30 46 L17 56 L20 46 L14 46 Q6 46 6 38 L6 18 Q6 10 14 10 Z"
    return (
        path(shape, "#000000", sw=0, opacity=0.25, transform="translate(1,3)")
        + path(shape, fill, sw=3)
        + "".join(circle(x, 28, 4, BLUE, stroke=BLUE_DARK, sw=1.5) for x in (20, 32, 44))
        + path("M11 22 Q11 15 18 14", "none", stroke="#ffffff", sw=2.5)
    )


def chat_buttons(ctx):
    for rel, size in (("ui/city/btn_chat.png", 64), ("ui/city/btn_chat_small.png", 48)):
        pic = Pic(size, size)
        pic.add(place(chat_bubble(pic), s=size / 64))
        render(ctx, rel, pic)


def build_hud(ctx):
    resource_bar(ctx, "ui/city/res_bg2.png", warm=False)
    resource_bar(ctx, "ui/city/res_bg1.png", warm=True)
    stamina_plate(ctx)
    avatar_frame(ctx)
    side_panel(ctx)
    chat_buttons(ctx)


# --- panels and dialog buttons -------------------------------------------------------------------


def loading_bar(ctx):
    pic = Pic(700, 40)
    rim = pic.lin([(0, "#e9c77a"), (0.5, "#a8782e"), (1, "#6a4418")])
    pic.add(
        rect(1.5, 1.5, 697, 37, rim, sw=3, r=18.5),
        rect(8, 6, 684, 28, pic.lin([(0, "#0b0604"), (1, "#2a1a10")]), stroke="#2a170a", sw=2, r=14),
        rect(12, 8, 676, 6, "#000000", sw=0, r=3, opacity=0.35),
    )
    for x in (5, 695):
        pic.add(circle(x, 20, 3, GOLD, sw=1.5))
    render(ctx, "ui/loading_bg.png", pic)

    pic = Pic(680, 24)
    fill = pic.lin([(0, "#fff3a8"), (0.45, "#ffc53a"), (1, "#ef7d16")])
    stripes = pic.clip(el("rect", x=1, y=1, width=678, height=22, rx=11))
    pic.add(
        rect(1, 1, 678, 22, fill, stroke="#9a4a08", sw=2, r=11),
        group(
            "".join(
                poly([(x, 23), (x + 14, 23), (x + 30, 1), (x + 16, 1)], "#ffffff", sw=0, opacity=0.16)
                for x in range(-30, 690, 34)
            ),
            clip_path=stripes,
        ),
        rect(8, 4, 664, 5, "#ffffff", sw=0, r=2.5, opacity=0.55),
    )
    render(ctx, "ui/loading_bar.png", pic)


def shield_emblem(pic, color=BLUE, dark=BLUE_DARK):
    """A small heater shield with a gold rim and star, in a 60 x 70 box."""
    shape = "M4 6 L56 6 L56 30 C56 50 42 62 30 68 C18 62 4 50 4 30 Z"
    inner = "M11 12 L49 12 L49 30 C49 46 38 55 30 60 C22 55 11 46 11 30 Z"
    rim = pic.lin([(0, "#fff0a0"), (1, "#c98a22")])
    body = pic.lin([(0, color), (1, dark)])
    return (
        path(shape, rim, sw=3)
        + path(inner, body, sw=2)
        + path("M30 12 L30 60 M11 30 L49 30", "none", stroke="#ffffff", sw=1.5, opacity=0.25)
        + poly(star_points(30, 32, 13, 5.5), GOLD, sw=2)
        + path("M14 16 L26 16", "none", stroke="#ffffff", sw=2.5, opacity=0.5)
    )


def parchment(pic, x, y, w, h, r=10):
    fill = pic.rad([(0, PARCHMENT), (0.75, "#f0dcaa"), (1, PARCHMENT_MID)], r=0.7)
    return rect(x, y, w, h, fill, sw=3, r=r) + rect(
        x + 9,
        y + 9,
        w - 18,
        h - 18,
        "none",
        stroke=PARCHMENT_DARK,
        sw=1.6,
        r=max(2, r - 6),
        stroke_dasharray="10 5",
        opacity=0.7,
    )


def scroll_roll(pic, x, y, h):
    """A rolled end of a scroll, standing upright, with wooden knobs."""
    wood = pic.lin([(0, "#c9935a"), (0.5, "#8a5a34"), (1, "#5e3b22")], 0, 0, 1, 0)
    paper = pic.lin([(0, "#fff4d6"), (0.5, PARCHMENT_MID), (1, "#b98d52")], 0, 0, 1, 0)
    return (
        rect(x - 6, y - 12, 12, 14, wood, sw=2.5, r=4)
        + rect(x - 6, y + h - 2, 12, 14, wood, sw=2.5, r=4)
        + rect(x - 16, y, 32, h, paper, sw=3, r=14)
        + path(f"M{x - 6} {y + 12} L{x - 6} {y + h - 12}", "none", stroke="#ffffff", sw=3, opacity=0.55)
    )


def tips_card(ctx):
    pic = Pic(900, 360)
    pic.add(
        rect(60, 30, 780, 310, "#000000", sw=0, r=8, opacity=0.25, transform="translate(4,6)"),
        parchment(pic, 56, 26, 788, 306, r=6),
    )
    for x in (42, 858):
        pic.add(scroll_roll(pic, x, 22, 314))
    # corner flourishes
    for flip, x in ((False, 90), (True, 810)):
        curl = path(
            "M0 0 C20 0 30 10 34 26 M0 0 C0 20 10 30 26 34 M10 10 C18 12 22 16 24 24",
            "none",
            stroke=PARCHMENT_DARK,
            sw=2.2,
        )
        pic.add(place(curl, x, 58, 1, flip), place(group(curl, transform="scale(1,-1)"), x, 300, 1, flip))
    # the emblem sits on a short ribbon above the words
    ribbon = pic.lin([(0, "#e45b4b"), (1, RED_DARK)])
    pic.add(
        path("M360 78 L540 78 L556 92 L540 106 L360 106 L344 92 Z", ribbon, sw=2.5),
        line(372, 84, 528, 84, stroke="#ffffff", sw=1.5, opacity=0.35),
        place(shield_emblem(pic), 420, 42, 1),
    )
    pic.add(
        line(250, 292, 650, 292, stroke=PARCHMENT_DARK, sw=2, opacity=0.6),
        poly([(450, 285), (458, 292), (450, 299), (442, 292)], PARCHMENT_DARK, sw=0),
    )
    render(ctx, "ui/wxts.png", pic)


def start_banner(ctx):
    """The ribbon shown before loading starts; the game writes 'tap to start' on it."""
    pic = Pic(520, 120)
    back = pic.lin([(0, "#d9b173"), (1, "#9c7038")])
    front = pic.lin([(0, "#fff4d2"), (0.6, PARCHMENT), (1, PARCHMENT_MID)])
    for flip in (False, True):
        tail = path("M70 40 L6 40 L26 70 L6 100 L84 100 Z", back, sw=3) + path(
            "M70 40 L84 52 L84 100 Z", "#7a5228", sw=2.5
        )
        pic.add(place(tail, 520 if flip else 0, 0, 1, flip))
    pic.add(
        path("M70 18 Q260 6 450 18 L450 92 Q260 80 70 92 Z", "#000000", sw=0, opacity=0.2, transform="translate(0,4)"),
        path("M70 18 Q260 6 450 18 L450 92 Q260 80 70 92 Z", front, sw=3),
        path("M84 28 Q260 17 436 28 L436 82 Q260 71 84 82 Z", "none", stroke=GOLD_DARK, sw=1.8, opacity=0.7),
        path("M90 24 Q260 13 430 24", "none", stroke="#ffffff", sw=3, opacity=0.6),
    )
    # gold chevrons pointing in at the words
    for flip in (False, True):
        chevrons = "".join(path(f"M{x} 42 L{x + 12} 55 L{x} 68", "none", stroke=GOLD_DARK, sw=4) for x in (100, 116))
        pic.add(place(chevrons, 520 if flip else 0, 0, 1, flip))
    render(ctx, "ui/panel_29.png", pic)


def exit_panel(ctx):
    pic = Pic(560, 320)
    frame = pic.lin([(0, "#a8733f"), (0.5, WOOD), (1, WOOD_DARK)])
    pic.add(
        rect(10, 22, 540, 292, "#000000", sw=0, r=22, opacity=0.3, transform="translate(0,4)"),
        rect(10, 20, 540, 290, frame, sw=3, r=22),
        rect(16, 26, 528, 278, "none", stroke="#c89860", sw=1.6, r=17, opacity=0.8),
        parchment(pic, 30, 52, 500, 238, r=12),
    )
    # wood grain on the frame
    for y in (36, 296):
        pic.add(path(f"M60 {y} Q180 {y - 3} 280 {y} T500 {y}", "none", stroke="#5e3b22", sw=1.4, opacity=0.5))
    # gold corner brackets with rivets
    for fx, fy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        bracket = (
            path("M0 0 L46 0 L46 10 L10 10 L10 46 L0 46 Z", pic.lin([(0, "#fff0a0"), (1, "#c98a22")]), sw=2.5)
            + circle(5, 5, 2.4, "#8a5214", sw=0)
            + circle(30, 5, 1.8, "#8a5214", sw=0)
            + circle(5, 30, 1.8, "#8a5214", sw=0)
        )
        x = 550 - 4 if fx else 14
        y = 310 - 4 if fy else 24
        pic.add(group(bracket, transform=f"translate({x},{y}) scale({-1 if fx else 1},{-1 if fy else 1})"))
    # a title plate over the top edge, left empty for the question's heading
    plate = pic.lin([(0, "#5e8fe6"), (1, BLUE_DARK)])
    pic.add(
        path("M150 6 L410 6 L430 26 L410 46 L150 46 L130 26 Z", plate, sw=3),
        path("M158 12 L402 12 L418 26 L402 40 L158 40 L142 26 Z", "none", stroke=GOLD, sw=1.6),
        line(162, 16, 398, 16, stroke="#ffffff", sw=2, opacity=0.35),
    )
    render(ctx, "ui/exit_panel.png", pic)


def dialog_button(ctx, rel_base, light, mid, dark):
    def draw(pic):
        rim = pic.lin([(0, "#fff0a0"), (0.5, "#e0a030"), (1, "#8a5214")])
        face = pic.lin([(0, light), (0.55, mid), (1, dark)])
        body = (
            rect(6, 10, 168, 54, dark, sw=3, r=22)
            + rect(4, 4, 172, 56, rim, sw=3, r=24)  # the underside shows as a lip
            + rect(10, 9, 160, 46, face, stroke=dark, sw=1.5, r=19)
            + rect(20, 12, 140, 14, "#ffffff", sw=0, r=7, opacity=0.35)
            + circle(16, 32, 2.5, "#fff6cc", sw=0)
            + circle(164, 32, 2.5, "#fff6cc", sw=0)
        )
        return ellipse(90, 65, 80, 4, "#000000", sw=0, opacity=0.3), body

    button(ctx, rel_base, 180, 70, draw)


def build_panels(ctx):
    loading_bar(ctx)
    tips_card(ctx)
    start_banner(ctx)
    exit_panel(ctx)
    dialog_button(ctx, "ui/btn_ok", "#a6ec6e", "#5cbf3c", "#2f7f22")
    dialog_button(ctx, "ui/btn_cancel", "#ff9a7e", "#e0503c", "#8e2218")


# --- title lettering -----------------------------------------------------------------------------

TITLE = "Lane Battle"


def sword(pic, x0, x1, y):
    """A sword lying along y, pommel at x0, point at x1."""
    blade = pic.lin(
        [(0, "#ffffff"), (0.45, STEEL), (0.55, "#b9c6d6"), (1, STEEL_DARK)], user=True, x1=0, y1=y - 7, x2=0, y2=y + 7
    )
    guard = pic.lin([(0, "#fff0a0"), (1, "#c98a22")])
    g = x0 + 46  # where the guard crosses
    return (
        path(f"M{g} {y - 7} L{x1 - 28} {y - 7} L{x1} {y} L{x1 - 28} {y + 7} L{g} {y + 7} Z", blade, sw=3)
        + line(g + 8, y, x1 - 30, y, stroke="#8d9bb0", sw=2)
        + rect(x0 + 12, y - 5, g - x0 - 14, 10, "#6b3f22", sw=2.5, r=3)
        + "".join(line(x, y - 4, x + 4, y + 4, stroke="#3a2414", sw=1.5) for x in range(x0 + 16, g - 4, 6))
        + circle(x0 + 8, y, 8, guard, sw=2.5)
        + circle(x0 + 8, y, 3.5, BLUE, stroke=BLUE_DARK, sw=1)
        + path(
            f"M{g - 6} {y - 20} Q{g + 2} {y - 10} {g + 2} {y} Q{g + 2} {y + 10} {g - 6} {y + 20} "
            f"L{g + 4} {y + 22} Q{g + 10} {y + 10} {g + 10} {y} Q{g + 10} {y - 10} {g + 4} {y - 22} Z",
            guard,
            sw=2.5,
        )
        + circle(g + 6, y, 3, RED, stroke=RED_DARK, sw=1)
    )


def title_lettering(ctx):
    font = truetype.Font(BOLD_TTF)
    size = 84
    advance = sum(font.glyph(ord(c)).advance for c in TITLE)
    advance += sum(font.kerning(ord(a), ord(b)) for a, b in zip(TITLE, TITLE[1:]))
    width = advance * size / font.units_per_em
    cap = font.glyph(ord("L")).y_max * size / font.units_per_em
    baseline = 102
    pic = Pic(640, 160)
    pic.add(f"<!-- {os.path.basename(BOLD_TTF)} {len(font.data)} -->")
    pic.add(place(sword(pic, 0, 440, 0), 66, 131, 1.15))
    gold = pic.lin(
        [(0, "#fffbe0"), (0.45, "#ffd84a"), (1, "#ec8610")], user=True, x1=0, y1=baseline - cap, x2=0, y2=baseline
    )
    text = escape(TITLE)
    x = 320

    def layer(**kw):
        return (
            f'<text x="{x}" y="{baseline}" text-anchor="middle" font-family="{FAMILY}" font-weight="bold" '
            f'font-size="{size}" textLength="{num(width)}" stroke-linejoin="round" {attrs(kw)}>{text}</text>'
        )

    pic.add(
        layer(fill="#1a0c04", stroke="#1a0c04", stroke_width=16, opacity=0.45, transform="translate(0,6)"),
        layer(fill="#3a1c06", stroke="#3a1c06", stroke_width=15),
        layer(fill="#fff2b0", stroke="#fff2b0", stroke_width=6),
        layer(fill=gold),
        layer(fill="none", stroke="#ffffff", stroke_width=1, opacity=0.5, transform="translate(0,-2)"),
    )
    render(ctx, "ui/login_title.png", pic)


# --- scenery shared by the backgrounds -----------------------------------------------------------


class Look:
    """The colours a scene is lit with."""

    def __init__(self, **kw):
        self.stone = "#dcc9a6"
        self.stone_top = "#efe0c0"
        self.shade = "#000000"
        self.shade_opacity = 0.16
        self.roof = ROOFS["blue"]
        self.window = "#3a2a3a"
        self.door = "#4a2e1c"
        self.gold = GOLD
        self.ink = INK
        self.__dict__.update(kw)


DAY = Look()
DUSK = Look(stone="#c9a99a", stone_top="#e2c2a8", roof=("#4a6fc2", "#334f96"), window="#ffd97a")
NIGHT = Look(
    stone="#6f7897",
    stone_top="#8a93b0",
    roof=("#2f4c92", "#223670"),
    window="#ffc94a",
    door="#21162a",
    gold="#e6b84a",
    shade_opacity=0.22,
)


def crenels(x0, x1, y, look, size=12, gap=8, sw=2.5):
    """A row of merlons standing on the wall top at y."""
    out = []
    n = max(1, int((x1 - x0 + gap) // (size + gap)))
    step = (x1 - x0 - size) / max(1, n - 1) if n > 1 else 0
    for i in range(n):
        out.append(rect(x0 + i * step, y - size, size, size + 1, look.stone_top, sw=sw))
    return "".join(out)


def cone_roof(cx, y, half, height, look, sw=3, flag=None):
    """A conical roof over a round tower whose top is at y."""
    light, dark = look.roof
    out = [
        path(
            f"M{num(cx - half)} {num(y)} Q{num(cx)} {num(y + half * 0.3)} {num(cx + half)} {num(y)} "
            f"L{num(cx)} {num(y - height)} Z",
            light,
            sw=sw,
        ),
        path(
            f"M{num(cx)} {num(y + half * 0.15)} Q{num(cx + half * 0.6)} {num(y + half * 0.12)} {num(cx + half)} "
            f"{num(y)} L{num(cx)} {num(y - height)} Z",
            dark,
            sw=0,
        ),
        path(
            f"M{num(cx - half)} {num(y)} Q{num(cx)} {num(y + half * 0.3)} {num(cx + half)} {num(y)} "
            f"L{num(cx)} {num(y - height)} Z",
            "none",
            sw=sw,
        ),
        circle(cx, y - height, 3.5, look.gold, sw=2),
    ]
    if flag:
        top = y - height - 34
        out.insert(0, line(cx, y - height, cx, top, stroke=look.ink, sw=2.5))
        out.insert(
            1,
            path(
                f"M{num(cx)} {num(top)} L{num(cx + 26)} {num(top + 6)} L{num(cx + 18)} {num(top + 11)} "
                f"L{num(cx + 26)} {num(top + 16)} L{num(cx)} {num(top + 18)} Z",
                flag,
                sw=2,
            ),
        )
    return "".join(out)


def round_tower(cx, base, half, top, look, roof_height=None, flag=None, sw=3, windows=2):
    """A round tower from base up to top, with a cone roof (or a crenellated top when roof_height is 0)."""
    out = [
        rect(cx - half, top, 2 * half, base - top, look.stone, sw=sw),
        rect(cx + half * 0.35, top, half * 0.65, base - top, look.shade, sw=0, opacity=look.shade_opacity),
        path(
            f"M{num(cx - half)} {num(top)} L{num(cx + half)} {num(top)} L{num(cx + half)} {num(base)} "
            f"L{num(cx - half)} {num(base)} Z",
            "none",
            sw=sw,
        ),
    ]
    for i in range(windows):
        wy = top + (base - top) * (0.3 + 0.35 * i)
        out.append(rect(cx - 3.5, wy, 7, 14, look.window, sw=2, r=3.5))
    if roof_height is None:
        roof_height = half * 2.1
    if roof_height:
        out.append(rect(cx - half - 4, top - 8, 2 * half + 8, 10, look.stone_top, sw=sw))
        out.append(cone_roof(cx, top - 8, half + 10, roof_height, look, sw=sw, flag=flag))
    else:
        out.append(rect(cx - half - 5, top - 6, 2 * half + 10, 10, look.stone_top, sw=sw))
        out.append(crenels(cx - half - 5, cx + half + 5, top - 6, look, size=10, gap=6))
    return "".join(out)


def banner_flag(x, y, w, h, color, dark, emblem, look, sw=2.5):
    """A swallow-tailed banner hanging from a crossbar at (x, y)."""
    body = path(
        f"M{num(x)} {num(y)} L{num(x + w)} {num(y)} L{num(x + w)} {num(y + h)} L{num(x + w / 2)} "
        f"{num(y + h - h * 0.18)} L{num(x)} {num(y + h)} Z",
        color,
        sw=sw,
    )
    shade = path(
        f"M{num(x + w * 0.62)} {num(y)} L{num(x + w)} {num(y)} L{num(x + w)} {num(y + h)} "
        f"L{num(x + w * 0.62)} {num(y + h - h * 0.11)} Z",
        dark,
        sw=0,
    )
    trim = line(x + 3, y + 6, x + w - 3, y + 6, stroke=look.gold, sw=2)
    return (
        body
        + shade
        + path(
            f"M{num(x)} {num(y)} L{num(x + w)} {num(y)} L{num(x + w)} {num(y + h)} "
            f"L{num(x + w / 2)} {num(y + h - h * 0.18)} L{num(x)} {num(y + h)} Z",
            "none",
            sw=sw,
        )
        + trim
        + emblem(x + w / 2, y + h * 0.42, w * 0.32)
        + line(x - 5, y, x + w + 5, y, stroke=look.ink, sw=4)
        + circle(x - 5, y, 3, look.gold, sw=1.5)
        + circle(x + w + 5, y, 3, look.gold, sw=1.5)
    )


def crown_mark(cx, cy, r, fill=GOLD):
    return poly(
        [
            (cx - r, cy + r * 0.6),
            (cx - r, cy - r * 0.5),
            (cx - r * 0.5, cy),
            (cx, cy - r * 0.8),
            (cx + r * 0.5, cy),
            (cx + r, cy - r * 0.5),
            (cx + r, cy + r * 0.6),
        ],
        fill,
        sw=2,
    )


def horns_mark(cx, cy, r, fill="#2a1010"):
    return path(
        f"M{num(cx - r)} {num(cy - r * 0.7)} Q{num(cx - r * 0.9)} {num(cy + r * 0.3)} {num(cx)} "
        f"{num(cy + r * 0.3)} Q{num(cx + r * 0.9)} {num(cy + r * 0.3)} {num(cx + r)} {num(cy - r * 0.7)} "
        f"Q{num(cx + r * 0.5)} {num(cy - r * 0.1)} {num(cx)} {num(cy - r * 0.1)} "
        f"Q{num(cx - r * 0.5)} {num(cy - r * 0.1)} {num(cx - r)} {num(cy - r * 0.7)} Z",
        GOLD,
        sw=2,
    ) + circle(cx, cy + r * 0.65, r * 0.3, fill, stroke=GOLD, sw=1.5)


def castle(look, rng, glow=None):
    """The castle, base centre at (0, 0), about 480 wide and 340 tall."""
    out = []
    light, dark = look.roof
    # the donjon behind everything
    out.append(rect(-34, -260, 68, 190, look.stone, sw=3))
    out.append(rect(10, -260, 24, 190, look.shade, sw=0, opacity=look.shade_opacity))
    out.append(rect(-34, -260, 68, 190, "none", sw=3))
    out.append(rect(-12, -236, 10, 20, look.window, sw=2, r=5) + rect(4, -236, 10, 20, look.window, sw=2, r=5))
    out.append(rect(-40, -268, 80, 10, look.stone_top, sw=3))
    out.append(cone_roof(0, -268, 50, 70, look, flag=BLUE))
    # side towers of the keep
    for cx in (-122, 122):
        out.append(round_tower(cx, -70, 20, -196, look, roof_height=54, flag=BLUE if cx < 0 else None))
    # the keep's hall with its hipped roof
    out.append(rect(-100, -168, 200, 100, look.stone, sw=3))
    out.append(rect(40, -168, 60, 100, look.shade, sw=0, opacity=look.shade_opacity))
    out.append(rect(-100, -168, 200, 100, "none", sw=3))
    for wx in (-70, -35, 25, 60):
        out.append(path(f"M{wx} -110 L{wx} -134 Q{wx + 6} -144 {wx + 12} -134 L{wx + 12} -110 Z", look.window, sw=2))
    out.append(poly([(-112, -166), (112, -166), (76, -214), (-76, -214)], light, sw=3))
    out.append(poly([(30, -166), (112, -166), (76, -214), (30, -214)], dark, sw=0))
    for i in range(1, 4):
        y = -166 - i * 12
        inset = 112 - i * 9
        out.append(line(-inset, y, inset, y, stroke=dark if i % 2 else light, sw=1.5, opacity=0.7))
    out.append(poly([(-112, -166), (112, -166), (76, -214), (-76, -214)], "none", sw=3))
    # the curtain wall
    out.append(rect(-214, -90, 428, 90, look.stone, sw=3))
    out.append(rect(-214, -100, 428, 12, look.stone_top, sw=3))
    out.append(crenels(-214, 214, -100, look, size=14, gap=10))
    for _ in range(26):  # a few stones drawn in
        x = rng.uniform(-200, 180)
        y = rng.uniform(-80, -10)
        out.append(line(x, y, x + rng.uniform(10, 22), y, stroke=look.ink, sw=1.5, opacity=0.25))
    # corner towers
    for cx in (-214, 214):
        out.append(round_tower(cx, 0, 34, -150, look, roof_height=76, windows=2))
    # the gatehouse
    out.append(rect(-50, -132, 100, 132, look.stone, sw=3))
    out.append(rect(18, -132, 32, 132, look.shade, sw=0, opacity=look.shade_opacity))
    out.append(rect(-50, -132, 100, 132, "none", sw=3))
    out.append(rect(-56, -142, 112, 12, look.stone_top, sw=3))
    out.append(crenels(-56, 56, -142, look, size=13, gap=8))
    out.append(path("M-28 0 L-28 -44 Q-28 -70 0 -70 Q28 -70 28 -44 L28 0 Z", look.door, sw=3))
    out.append(
        path("M-20 0 L-20 -42 Q-20 -60 0 -60 Q20 -60 20 -42 L20 0", "none", stroke=look.ink, sw=1.5, opacity=0.6)
    )
    for x in (-14, -5, 4, 13):
        out.append(line(x, -58 if abs(x) < 10 else -50, x, 0, stroke="#8a7a6a", sw=2, opacity=0.8))
    for y in (-46, -30, -14):
        out.append(line(-24, y, 24, y, stroke="#8a7a6a", sw=2, opacity=0.8))
    out.append(banner_flag(-17, -120, 34, 44, BLUE, BLUE_DARK, lambda x, y, r: crown_mark(x, y, r, look.gold), look))
    if glow:  # burning: smoke drifting off, flames glowing on the stones
        for x, y, s in ((-122, -206, 1.0), (190, -96, 0.8), (-206, -160, 0.7)):
            out.append(smoke(x, y - 40 * s, s) + circle(x, y - 20 * s, 90 * s, glow, sw=0) + fire(x, y, s))
    return "".join(out)


def smoke(x, y, s):
    puffs = [(0, 0, 14), (-10, -26, 18), (-28, -56, 22), (-52, -86, 26), (-84, -110, 30)]
    return "".join(
        circle(x + dx * s, y + dy * s, r * s, "#3a3448", sw=0, opacity=0.45 - i * 0.07)
        for i, (dx, dy, r) in enumerate(puffs)
    )


def fire(x, y, s):
    """A flame standing at (x, y)."""
    outer = (
        "M0 0 C-18 -4 -20 -22 -10 -36 C-8 -26 -2 -24 0 -30 C2 -44 8 -52 6 -64 C18 -50 24 -32 18 -14 C16 -4 10 0 0 0 Z"
    )
    inner = "M0 0 C-9 -2 -10 -12 -5 -20 C-3 -14 0 -14 2 -18 C4 -26 8 -28 8 -34 C14 -24 14 -12 10 -5 C8 -1 4 0 0 0 Z"
    return place(path(outer, "#ff7a1a", stroke="#7a1e08", sw=2.5) + path(inner, "#ffe066", sw=0), x, y, s)


def soldier(team, rng, s=1.0, spear=True):
    """A soldier seen from behind-side, feet at (0, 0), facing the middle of the picture."""
    shield, shield_dark, helm = team
    out = [
        path("M-9 0 L-11 -26 Q0 -32 11 -26 L9 0 Z", "#3b3040", sw=2.2),  # body and cloak
        circle(0, -34, 8, helm, sw=2.2),
        path("M-8 -34 L8 -34", "none", stroke=INK, sw=1.5),
    ]
    if spear:
        tip = -70 - rng.uniform(0, 10)
        out.insert(
            0, line(8, 0, 8, tip, stroke="#5e3b22", sw=2.5) + poly([(8, tip - 10), (11, tip), (5, tip)], STEEL, sw=1.5)
        )
    out.append(ellipse(-4, -18, 9, 11, shield, sw=2.2))
    out.append(ellipse(-4, -18, 5, 7, shield_dark, sw=0, opacity=0.8))
    out.append(circle(-4, -18, 2, GOLD, sw=0))
    return place("".join(out), s=s)


def army(team, x0, x1, y0, rows, rng, scale0=0.8, flip=False):
    """Rows of soldiers, the back row at y0 and smallest."""
    out = []
    for r in range(rows):
        s = scale0 + r * 0.16
        y = y0 + r * 26 * s
        x = x0 + rng.uniform(0, 10)
        while x < x1:
            out.append(place(soldier(team, rng, s, spear=rng.random() < 0.8), x, y + rng.uniform(-3, 3), 1, flip))
            x += 24 * s + rng.uniform(-2, 4)
    return "".join(out)


BLUE_TEAM = (BLUE, BLUE_DARK, "#b9c4d4")
RED_TEAM = (RED, RED_DARK, "#5a4a52")


def banner_pole(x, ground, height, color, dark, emblem, look, flip=False):
    top = ground - height
    pole = line(x, ground, x, top - 8, stroke="#4a2e1c", sw=5) + circle(x, top - 10, 5, look.gold, sw=2)
    flag_w = 58
    fx = x + 6 if not flip else x - 6 - flag_w
    return pole + banner_flag(fx, top, flag_w, 110, color, dark, emblem, look)


def cloud(x, y, s, light, shade):
    puffs = [(0, 0, 30), (32, -12, 36), (70, -4, 28), (98, 6, 20), (-28, 8, 20)]
    base = [(x + dx * s, y + dy * s, r * s) for dx, dy, r in puffs]
    under = [(cx + 4 * s, cy + 8 * s, r) for cx, cy, r in base]
    return (
        blobs(under, shade, edge=shade, sw=0)
        + blobs(base, light, edge=light, sw=0)
        + rect(x - 48 * s, y + 8 * s, 166 * s, 20 * s, shade, sw=0, r=10 * s)
    )


def mountains(points, fill, snow=None):
    out = poly(points, fill, sw=0)
    if snow:
        for (x0, y0), (x1, y1), (x2, y2) in zip(points, points[1:], points[2:]):
            if y1 < y0 and y1 < y2 and y1 < min(y0, y2) - 60:
                k = 0.25
                out += poly(
                    [
                        (x1 + (x0 - x1) * k, y1 + (y0 - y1) * k),
                        (x1, y1),
                        (x1 + (x2 - x1) * k, y1 + (y2 - y1) * k),
                        (x1 + (x2 - x1) * k * 0.4, y1 + (y2 - y1) * k * 0.7),
                        (x1, y1 + (y2 - y1) * k * 0.8),
                    ],
                    snow,
                    sw=0,
                )
    return out


def bird(x, y, s):
    return path(
        f"M{num(x - 8 * s)} {num(y - 3 * s)} Q{num(x - 4 * s)} {num(y - 5 * s)} {num(x)} {num(y)} "
        f"Q{num(x + 4 * s)} {num(y - 5 * s)} {num(x + 8 * s)} {num(y - 3 * s)}",
        "none",
        stroke="#2a1c30",
        sw=2,
    )


# --- title backgrounds ---------------------------------------------------------------------------


def pine(x, y, h, fill, sw=0, edge=INK):
    w = h * 0.42
    return poly([(x - w, y), (x + w, y), (x, y - h * 0.7)], fill, stroke=edge, sw=sw) + poly(
        [(x - w * 0.78, y - h * 0.38), (x + w * 0.78, y - h * 0.38), (x, y - h)], fill, stroke=edge, sw=sw
    )


def torch(x, y, s, glow):
    return (
        circle(x, y - 22 * s, 26 * s, glow, sw=0)
        + line(x, y, x, y - 20 * s, stroke="#4a2e1c", sw=3 * s)
        + place(
            path("M0 0 C-6 -2 -6 -10 -2 -16 C0 -10 2 -12 2 -18 C7 -12 7 -3 0 0 Z", "#ffd34a", stroke="#b8400c", sw=1.5),
            x,
            y - 18 * s,
            s,
        )
    )


def catapult(x, y, s):
    wood, dark = "#7a4e2d", "#4e301a"
    body = (
        rect(-46, -14, 92, 12, wood, sw=2.5)
        + circle(-32, 0, 11, dark, sw=2.5)
        + circle(32, 0, 11, dark, sw=2.5)
        + circle(-32, 0, 3, "#c9a070", sw=0)
        + circle(32, 0, 3, "#c9a070", sw=0)
        + poly([(-10, -14), (-2, -54), (6, -54), (14, -14)], wood, sw=2.5)
        + line(0, -50, -58, -88, stroke=wood, sw=7)
        + line(0, -50, -58, -88, stroke=INK, sw=1.2, opacity=0.5)
        + path("M-66 -92 Q-58 -100 -50 -90", "none", stroke=dark, sw=4)
    )
    return place(body, x, y, s)


def fireball(x, y, s, glow):
    return (
        circle(x, y, 40 * s, glow, sw=0)
        + path(
            f"M{num(x)} {num(y)} L{num(x + 50 * s)} {num(y - 12 * s)}",
            "none",
            stroke="#ffb347",
            sw=10 * s,
            opacity=0.35,
        )
        + circle(x, y, 10 * s, "#ffe36a", stroke="#c2410c", sw=2)
    )


def login_scene(ctx, rel, night):
    rng = random.Random(7 if night else 3)
    look = NIGHT if night else DUSK
    pic = Pic(1280, 800)
    if night:
        sky = pic.lin([(0, "#060a22"), (0.45, "#13204e"), (0.8, "#2c2a5e"), (1, "#7a3a48")], user=True, y2=540)
    else:
        sky = pic.lin(
            [(0, "#2a2f68"), (0.32, "#6a4c8e"), (0.6, "#d46f7c"), (0.8, "#f6a25a"), (1, "#ffd98c")], user=True, y2=540
        )
    pic.add(rect(0, 0, 1280, 800, sky, sw=0))

    if night:
        for _ in range(140):
            x, y = rng.uniform(0, 1280), rng.uniform(0, 420)
            if math.hypot(x - 1040, y - 150) < 110:
                continue
            r = rng.choice((0.8, 1, 1.2, 1.6, 2.2))
            pic.add(circle(x, y, r, "#fff6d8", sw=0, opacity=rng.uniform(0.5, 1)))
        for cx, cy in ((250, 130), (1150, 300)):  # a few twinkles
            pic.add(poly(star_points(cx, cy, 7, 1.5, 4, 0), "#ffffff", sw=0))
        halo = pic.rad([(0, "#dfe6ff", 0.8), (0.4, "#8fa6ff", 0.25), (1, "#8fa6ff", 0)])
        pic.add(
            circle(1040, 150, 190, halo, sw=0),
            circle(1040, 150, 60, "#fff4d6", stroke="#e6d3a8", sw=2),
            circle(1022, 138, 11, "#e9dcb8", sw=0),
            circle(1060, 168, 8, "#e9dcb8", sw=0),
            circle(1052, 128, 5, "#e9dcb8", sw=0),
        )
        clouds = [(120, 210, 1.0), (1180, 120, 0.8), (820, 330, 0.7), (380, 340, 0.6)]
        for x, y, s in clouds:
            pic.add(cloud(x, y, s, "#2e3a6e", "#222b58"))
    else:
        halo = pic.rad([(0, "#fff3c8", 0.7), (0.4, "#ffe7a8", 0.3), (1, "#ffe7a8", 0)])
        pic.add(
            circle(640, 470, 420, halo, sw=0),
            circle(930, 440, 240, halo, sw=0),
            circle(930, 440, 62, "#fff3c8", sw=0, opacity=0.95),
        )
        for x, y, s in (
            (140, 150, 1.2),
            (1060, 110, 1.0),
            (330, 300, 0.7),
            (930, 290, 0.85),
            (1200, 360, 0.6),
            (60, 380, 0.6),
        ):
            pic.add(cloud(x, y, s, "#f7b48c", "#c97a8c"))
        for x, y, s in ((860, 360, 1), (890, 340, 0.8), (835, 330, 0.7), (380, 390, 0.6)):
            pic.add(bird(x, y, s))

    # distant ranges
    far = "#2a2f5c" if night else "#9a6690"
    near = "#222650" if night else "#7a5282"
    pic.add(
        mountains(
            [
                (0, 470),
                (0, 400),
                (90, 350),
                (170, 410),
                (260, 330),
                (380, 420),
                (470, 380),
                (560, 440),
                (700, 430),
                (800, 370),
                (900, 420),
                (1010, 320),
                (1120, 400),
                (1200, 360),
                (1280, 390),
                (1280, 470),
            ],
            far,
            snow="#c9b3d6" if not night else "#4a5288",
        )
    )
    pic.add(
        mountains(
            [
                (0, 520),
                (0, 450),
                (120, 430),
                (240, 470),
                (340, 440),
                (480, 490),
                (800, 490),
                (930, 440),
                (1060, 470),
                (1180, 430),
                (1280, 450),
                (1280, 520),
            ],
            near,
        )
    )
    if night:  # the glow of the burning siege lines behind the hills
        pic.add(
            ellipse(1000, 500, 420, 70, "#ff6a3a", sw=0, opacity=0.18),
            ellipse(640, 500, 300, 50, "#ff7a3a", sw=0, opacity=0.12),
        )

    hill_far = pic.lin([(0, "#2a3a3e" if night else "#7e8a4e"), (1, "#1a2628" if night else "#5a6a3c")])
    pic.add(
        path(
            "M0 560 C160 500 330 500 460 530 C560 552 720 552 820 528 C960 496 1120 500 1280 550 L1280 800 L0 800 Z",
            hill_far,
            sw=0,
        )
    )
    for x, y, h in ((70, 540, 34), (100, 538, 26), (1180, 538, 32), (1215, 542, 24), (420, 530, 26), (880, 526, 28)):
        pic.add(pine(x, y, h, "#16201e" if night else "#4a5a34"))

    # the castle's hill and the path up to its gate
    hill = pic.lin(
        [
            (0, "#35503a" if night else "#8cae58"),
            (0.25, "#27402e" if night else "#64863e"),
            (1, "#152418" if night else "#3a5428"),
        ]
    )
    crest = "M240 800 C320 650 410 552 500 526 L780 526 C870 552 960 650 1040 800 Z"
    pic.add(
        path(crest, hill, sw=0),
        path(
            "M300 700 C360 610 430 548 500 526 L780 526 C850 548 920 610 980 700",
            "none",
            stroke="#7aa0ff" if night else "#ffd98c",
            sw=3,
            opacity=0.35,
        ),
    )
    track = "#5a5040" if night else "#c49a6a"
    pic.add(
        path(
            "M560 800 C580 720 690 680 628 612 C602 584 626 548 630 530 L650 530 C652 552 634 578 660 606 "
            "C730 678 650 740 690 800 Z",
            track,
            sw=0,
            opacity=0.9,
        )
    )
    glow = pic.rad([(0, "#ffb347", 0.55), (0.5, "#ff8a3a", 0.2), (1, "#ff8a3a", 0)])
    pic.add(ellipse(640, 534, 210, 14, "#000000", sw=0, opacity=0.25))
    pic.add(place(castle(look, rng, glow if night else None), 640, 532, 0.8))
    if night:  # siege ladders against the curtain wall, fires glowing on the stones
        for x, lean in ((524, -14), (760, 12)):
            pic.add(
                line(x, 532, x + lean, 462, stroke="#6b4226", sw=3),
                line(x + 14, 532, x + 14 + lean, 462, stroke="#6b4226", sw=3),
            )
            for k in range(1, 6):
                t = k / 6
                pic.add(line(x + lean * t, 532 - 70 * t, x + 14 + lean * t, 532 - 70 * t, stroke="#6b4226", sw=2))

    # the armies on the two foreground slopes
    left = "M0 540 C120 545 280 575 400 650 C450 690 476 744 486 800 L0 800 Z"
    right = "M1280 540 C1160 545 1000 575 880 650 C830 690 804 744 794 800 L1280 800 Z"
    slope = pic.lin([(0, "#27402c" if night else "#6f9444"), (1, "#101a12" if night else "#2e4420")])
    pic.add(path(left, slope, sw=0), path(right, slope, sw=0))
    rim = "#7aa0ff" if night else "#ffd98c"
    pic.add(
        path("M0 540 C120 545 280 575 400 650", "none", stroke=rim, sw=3, opacity=0.3),
        path("M1280 540 C1160 545 1000 575 880 650", "none", stroke=rim, sw=3, opacity=0.3),
    )

    def emblem_blue(x, y, r):
        return crown_mark(x, y, r, look.gold)

    def emblem_red(x, y, r):
        return horns_mark(x, y, r)

    pic.add(
        banner_pole(64, 600, 270, BLUE, BLUE_DARK, emblem_blue, look),
        banner_pole(196, 606, 220, BLUE, BLUE_DARK, emblem_blue, look),
        banner_pole(1216, 600, 270, RED, RED_DARK, emblem_red, look, flip=True),
        banner_pole(1084, 606, 220, RED, RED_DARK, emblem_red, look, flip=True),
    )
    if night:
        pic.add(catapult(1140, 556, 1.0))
    pic.add(army(BLUE_TEAM, 10, 260, 600, 2, rng, 0.8), army(BLUE_TEAM, 0, 300, 660, 3, rng, 1.05))
    pic.add(
        army(RED_TEAM, 1020, 1270, 600, 2, rng, 0.8, flip=True), army(RED_TEAM, 980, 1280, 660, 3, rng, 1.05, flip=True)
    )
    if night:
        for x, y in ((40, 640), (150, 650), (260, 668), (1010, 668), (1120, 650), (1240, 640), (1180, 700)):
            pic.add(torch(x, y, 1.2, glow))
        pic.add(
            path(
                "M1078 460 C990 310 880 330 800 392",
                "none",
                stroke="#ffb347",
                sw=2.5,
                stroke_dasharray="2 10",
                opacity=0.8,
            ),
            fireball(836, 370, 1.0, glow),
        )

    # keep the middle of the lower third calm and dark for the loading bar, darken the edges
    pic.add(
        rect(0, 560, 1280, 240, pic.lin([(0, "#000000", 0), (1, "#0a0608", 0.6)]), sw=0),
        rect(
            0,
            0,
            1280,
            800,
            pic.rad([(0, "#000000", 0), (0.7, "#000000", 0), (1, "#120810", 0.5)], cx=640, cy=420, r=820, user=True),
            sw=0,
        ),
    )
    render(ctx, rel, pic)


def build_login(ctx):
    login_scene(ctx, "ui/login_1.png", night=False)
    login_scene(ctx, "ui/login_2.png", night=True)


# --- the city ------------------------------------------------------------------------------------

WALL_CREAM = "#f6e8c8"
TIMBER = "#7a4e2d"
GLASS = "#8fd3f2"
GRASS = "#8cc455"
GRASS_DARK = "#6aa640"
COBBLE = "#e6d6ae"
COBBLE_EDGE = "#bca474"
DIRT = "#dcbc88"


def window(x, y, w=11, h=11, sw=2):
    return (
        rect(x, y, w, h, GLASS, sw=sw)
        + line(x + w / 2, y, x + w / 2, y + h, stroke=INK, sw=1.4)
        + line(x, y + h / 2, x + w, y + h / 2, stroke=INK, sw=1.4)
        + line(x + 2, y + 2.5, x + w / 2 - 1.5, y + 2.5, stroke="#ffffff", sw=1.4, opacity=0.8)
    )


def door(x, y, w=14, h=20):
    """A round-topped door standing on y."""
    return path(
        f"M{num(x)} {num(y)} L{num(x)} {num(y - h + w / 2)} A{num(w / 2)} {num(w / 2)} 0 0 1 {num(x + w)} "
        f"{num(y - h + w / 2)} L{num(x + w)} {num(y)} Z",
        WOOD,
        sw=2.2,
    ) + circle(x + w - 4, y - h / 2 + 2, 1.3, GOLD, sw=0)


def house(x, y, w, h, roof, gable=False, timber=False, chimney=True, seed=0):
    """A house on ground line y, its front wall from x to x + w."""
    rng = random.Random(seed)
    light, dark = ROOFS[roof]
    out = [ellipse(x + w / 2 + 8, y + 1, w / 2 + 14, 8, "#000000", sw=0, opacity=0.16)]
    top = y - h
    out.append(rect(x, top, w, h, WALL_CREAM, sw=2.5))
    if timber:
        for tx in (x + w * 0.33, x + w * 0.67):
            out.append(line(tx, top, tx, y, stroke=TIMBER, sw=3))
        out.append(line(x, top + h * 0.5, x + w, top + h * 0.5, stroke=TIMBER, sw=3))
        out.append(line(x + 2, top + h * 0.5, x + w * 0.33, top + 2, stroke=TIMBER, sw=2.5))
    out.append(rect(x, y - 7, w, 7, "#c9b48e", sw=2.5))
    out.append(rect(x + w * 0.72, top, w * 0.28, h - 7, "#000000", sw=0, opacity=0.09))
    door_x = x + (w * 0.18 if rng.random() < 0.5 else w * 0.62)
    out.append(door(door_x, y - 6))
    wx = x + w * 0.62 if door_x < x + w / 2 else x + w * 0.14
    out.append(window(wx, top + h * 0.24))
    if w > 70:
        out.append(window(x + w / 2 - 5, top + h * 0.24))
    if gable:
        rise = w * 0.55
        depth = w * 0.32
        ex, ey = x - 7, top + 4
        rx, ry = x + w / 2, top - rise
        out.append(poly([(ex, ey), (rx, ry), (rx, ry - depth), (ex, ey - depth)], light, sw=2.5))
        out.append(poly([(rx, ry), (x + w + 7, ey), (x + w + 7, ey - depth), (rx, ry - depth)], dark, sw=2.5))
        for k in (0.33, 0.66):
            out.append(
                line(
                    ex + (rx - ex) * 0.08, ey - depth * k - 2, rx - 3, ry - depth * k, stroke=dark, sw=1.5, opacity=0.6
                )
            )
        if chimney:
            out.append(rect(x + w * 0.72, ry - depth + 8, 10, 22, "#b9a27a", sw=2.2))
        out.append(poly([(x + 6, top + 1), (rx, ry + 14), (x + w - 6, top + 1)], WALL_CREAM, sw=2.5))
        out.append(circle(rx, top - rise * 0.38, 5, GLASS, sw=2))
        out.append(line(ex, ey, rx, ry, stroke=INK, sw=3) + line(rx, ry, x + w + 7, ey, stroke=INK, sw=3))
    else:
        rise = w * 0.42
        e = top + 4
        r = top - rise
        inset = w * 0.2
        out.append(poly([(x - 8, e), (x + w + 8, e), (x + w - inset, r), (x + inset, r)], light, sw=2.5))
        out.append(
            poly([(x + w * 0.62, e), (x + w + 8, e), (x + w - inset, r), (x + w * 0.62, r)], dark, sw=0, opacity=0.55)
        )
        for k in (0.3, 0.62):
            yy = e + (r - e) * k
            out.append(
                line(
                    x - 8 + (inset + 8) * k + 2,
                    yy,
                    x + w + 8 - (inset + 8) * k - 2,
                    yy,
                    stroke=dark,
                    sw=1.5,
                    opacity=0.7,
                )
            )
        if chimney:
            cx = x + w * (0.25 if rng.random() < 0.5 else 0.7)
            out.append(rect(cx, r - 8, 10, 20, "#b9a27a", sw=2.2))
        out.append(poly([(x - 8, e), (x + w + 8, e), (x + w - inset, r), (x + inset, r)], "none", sw=2.5))
        out.append(line(x + inset, r, x + w - inset, r, stroke="#ffffff", sw=1.5, opacity=0.35))
    return "".join(out)


def tree(x, y, r, seed=0, dark="#4f9a3a", light="#7cc34e", tip="#a6dc6a"):
    rng = random.Random(seed)
    puffs = [
        (0, -r * 1.5, r),
        (-r * 0.62, -r * 1.1, r * 0.72),
        (r * 0.62, -r * 1.1, r * 0.72),
        (rng.uniform(-0.2, 0.2) * r, -r * 2.1, r * 0.66),
    ]
    body = [(x + dx, y + dy, rr) for dx, dy, rr in puffs]
    return (
        ellipse(x + r * 0.3, y + 1, r * 1.1, r * 0.32, "#000000", sw=0, opacity=0.18)
        + rect(x - r * 0.16, y - r * 0.9, r * 0.32, r * 0.9, WOOD, sw=2.2)
        + blobs(body, dark, sw=2.5)
        + blobs([(cx - rr * 0.18, cy - rr * 0.2, rr * 0.72) for cx, cy, rr in body], light, edge=light, sw=0)
        + circle(x - r * 0.3, y - r * 2.0, r * 0.22, tip, sw=0)
    )


def city_pine(x, y, h):
    w = h * 0.36
    return (
        ellipse(x + 4, y + 1, w, w * 0.3, "#000000", sw=0, opacity=0.18)
        + rect(x - 3, y - h * 0.2, 6, h * 0.2, WOOD, sw=2)
        + poly([(x - w, y - h * 0.18), (x + w, y - h * 0.18), (x, y - h * 0.7)], "#3f8a46", sw=2.5)
        + poly([(x - w * 0.78, y - h * 0.5), (x + w * 0.78, y - h * 0.5), (x, y - h)], "#4fa052", sw=2.5)
        + poly([(x, y - h), (x + w * 0.78, y - h * 0.5), (x, y - h * 0.5)], "#3a7e40", sw=0, opacity=0.5)
    )


def stall(x, y, w, stripe, goods):
    """A market stall on ground line y, its counter from x to x + w."""
    out = [ellipse(x + w / 2 + 6, y + 1, w / 2 + 10, 6, "#000000", sw=0, opacity=0.16)]
    out.append(
        line(x + 4, y, x + 4, y - 48, stroke=WOOD_DARK, sw=4)
        + line(x + w - 4, y, x + w - 4, y - 48, stroke=WOOD_DARK, sw=4)
    )
    out.append(rect(x, y - 22, w, 22, WOOD, sw=2.5) + line(x, y - 15, x + w, y - 15, stroke=WOOD_DARK, sw=1.5))
    for i, color in enumerate(goods):  # produce heaped on the counter
        gx = x + 10 + i * (w - 20) / max(1, len(goods) - 1)
        out.append(circle(gx, y - 27, 6, color, sw=2) + circle(gx - 2, y - 29, 1.6, "#ffffff", sw=0, opacity=0.7))
    top = y - 62
    x0, x1 = x - 7, x + w + 7
    out.append(poly([(x + 4, top - 12), (x + w - 4, top - 12), (x1, top), (x0, top)], stripe, sw=2.5))
    out.append(line(x + 8, top - 8, x + w - 8, top - 8, stroke="#ffffff", sw=1.5, opacity=0.45))
    n = 5
    seg = (x1 - x0) / n
    for i in range(n):  # the valance: scalloped tabs in alternating colours
        a, b = x0 + i * seg, x0 + (i + 1) * seg
        out.append(
            path(
                f"M{num(a)} {num(top)} L{num(b)} {num(top)} L{num(b)} {num(top + 12)} "
                f"A{num(seg / 2)} 6 0 0 1 {num(a)} {num(top + 12)} Z",
                stripe if i % 2 == 0 else "#fff7e6",
                sw=2.2,
            )
        )
    return "".join(out)


def villager(x, y, shirt, hair, seed):
    rng = random.Random(seed)
    skin = rng.choice(("#f6d2b0", "#e0a878", "#a8704a", "#7a4a2c"))
    return (
        ellipse(x + 2, y + 1, 7, 2.5, "#000000", sw=0, opacity=0.2)
        + path(
            f"M{num(x - 6)} {num(y)} L{num(x - 5)} {num(y - 14)} Q{num(x)} {num(y - 18)} {num(x + 5)} "
            f"{num(y - 14)} L{num(x + 6)} {num(y)} Z",
            shirt,
            sw=2,
        )
        + circle(x, y - 21, 5.5, skin, sw=2)
        + path(f"M{num(x - 5.5)} {num(y - 22)} Q{num(x)} {num(y - 31)} {num(x + 5.5)} {num(y - 22)} Z", hair, sw=1.6)
    )


def fountain(x, y):
    out = [
        ellipse(x, y, 64, 24, "#cdbb95", sw=3),
        ellipse(x, y - 6, 64, 24, "#e7d8b4", sw=3),
        ellipse(x, y - 6, 52, 17, "#5fb8e6", sw=2.5),
        ellipse(x - 8, y - 10, 30, 8, "#8fd3f2", sw=0),
        rect(x - 7, y - 44, 14, 40, "#e7d8b4", sw=2.5),
        ellipse(x, y - 44, 22, 8, "#e7d8b4", sw=2.5),
        ellipse(x, y - 46, 16, 5, "#5fb8e6", sw=2),
        path(f"M{x} {y - 52} Q{x - 22} {y - 74} {x - 34} {y - 16}", "none", stroke="#ffffff", sw=3, opacity=0.85),
        path(f"M{x} {y - 52} Q{x + 22} {y - 74} {x + 34} {y - 16}", "none", stroke="#ffffff", sw=3, opacity=0.85),
        path(f"M{x} {y - 52} L{x} {y - 64}", "none", stroke="#ffffff", sw=4),
        poly(star_points(x + 22, y - 62, 5, 1.2, 4, 0), "#ffffff", sw=0),
    ]
    return "".join(out)


def barrel(x, y):
    return (
        ellipse(x + 3, y + 1, 11, 3.5, "#000000", sw=0, opacity=0.18)
        + rect(x - 9, y - 22, 18, 22, WOOD, sw=2.2, r=4)
        + line(x - 9, y - 7, x + 9, y - 7, stroke=INK, sw=1.5)
        + line(x - 9, y - 15, x + 9, y - 15, stroke=INK, sw=1.5)
        + ellipse(x, y - 22, 9, 3, "#b07a46", sw=2)
    )


def crate(x, y, s=18):
    return rect(x - s / 2, y - s, s, s, "#c08a50", sw=2.2) + line(
        x - s / 2, y - s, x + s / 2, y, stroke=WOOD_DARK, sw=1.5
    )


def lamp(x, y):
    return (
        line(x, y, x, y - 40, stroke="#4a3a30", sw=3)
        + rect(x - 6, y - 52, 12, 13, "#ffe58a", sw=2, r=2)
        + poly([(x - 8, y - 52), (x + 8, y - 52), (x, y - 59)], "#4a3a30", sw=2)
    )


def dummy(x, y):
    return (
        ellipse(x + 3, y + 1, 10, 3, "#000000", sw=0, opacity=0.18)
        + line(x, y, x, y - 40, stroke=WOOD, sw=4)
        + line(x - 14, y - 30, x + 14, y - 30, stroke=WOOD, sw=4)
        + ellipse(x, y - 28, 9, 13, "#e8c46a", sw=2.2)
        + circle(x, y - 46, 8, "#e8c46a", sw=2.2)
        + line(x - 9, y - 24, x + 9, y - 24, stroke="#b8862e", sw=1.5)
        + circle(x, y - 30, 3, RED, sw=1)
    )


def flower_bed(x, y, w, rng, colors=("#ff8fb0", "#ffe066", "#ffffff", "#b38cff")):
    out = [ellipse(x, y, w, w * 0.3, "#5e9e3a", sw=2.2)]
    for _ in range(int(w / 3)):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0, 0.8)
        out.append(circle(x + math.cos(a) * w * d, y + math.sin(a) * w * 0.26 * d - 2, 2.2, rng.choice(colors), sw=0))
    return "".join(out)


def side_wall(x0, y0, x1, y1, inner, look, towers=()):
    """A wall running into the picture from (x0, y0) at the back to (x1, y1) at the front.

    Seen from above its walkway shows, the merlons stand on its outer edge and
    the face on the town's side (inner: +1 to the right, -1 to the left) is in shade.
    """
    half = 15
    face = 12 * inner
    out = [
        poly(
            [
                (x0 + inner * half, y0),
                (x0 + inner * half + face, y0 + 10),
                (x1 + inner * half + face, y1),
                (x1 + inner * half, y1),
            ],
            look.stone,
            sw=3,
        ),
        poly(
            [
                (x0 + inner * half, y0),
                (x0 + inner * half + face, y0 + 10),
                (x1 + inner * half + face, y1),
                (x1 + inner * half, y1),
            ],
            "#000000",
            sw=0,
            opacity=0.12,
        ),
        poly([(x0 - half, y0), (x0 + half, y0), (x1 + half, y1), (x1 - half, y1)], look.stone_top, sw=3),
    ]
    n = int(math.hypot(x1 - x0, y1 - y0) // 24)
    for i in range(n):
        t = (i + 0.5) / n
        x, y = x0 + (x1 - x0) * t - inner * (half - 5), y0 + (y1 - y0) * t
        out.append(rect(x - 5, y - 7, 10, 12, look.stone_top, sw=2.2))
        out.append(rect(x - 5, y + 2, 10, 3, "#000000", sw=0, opacity=0.12))
    return "".join(out)


def mine(x, y):
    """A mine in a rocky knoll, its mouth at (x, y) on the ground."""
    rock = "#a3927c"
    rock_light = "#c4b49c"
    rock_dark = "#7a6a58"
    out = [
        ellipse(x + 10, y + 4, 130, 18, "#000000", sw=0, opacity=0.15),
        poly(
            [
                (x - 120, y + 6),
                (x - 104, y - 48),
                (x - 70, y - 84),
                (x - 20, y - 104),
                (x + 36, y - 96),
                (x + 86, y - 66),
                (x + 116, y - 20),
                (x + 124, y + 6),
            ],
            rock,
            sw=3,
        ),
        poly(
            [(x - 70, y - 84), (x - 20, y - 104), (x + 36, y - 96), (x + 6, y - 70), (x - 44, y - 66)],
            rock_light,
            sw=2.2,
        ),
        poly(
            [(x + 36, y - 96), (x + 86, y - 66), (x + 116, y - 20), (x + 70, y - 36), (x + 6, y - 70)],
            rock_dark,
            sw=2.2,
            opacity=0.9,
        ),
        poly(
            [(x - 104, y - 48), (x - 70, y - 84), (x - 44, y - 66), (x - 60, y - 30)], rock_light, sw=2.2, opacity=0.8
        ),
        # the mouth with its timber frame
        path(f"M{x - 30} {y} L{x - 30} {y - 40} Q{x} {y - 62} {x + 30} {y - 40} L{x + 30} {y} Z", "#2a1c14", sw=3),
        line(x - 34, y, x - 34, y - 46, stroke=WOOD, sw=6),
        line(x + 34, y, x + 34, y - 46, stroke=WOOD, sw=6),
        line(x - 42, y - 48, x + 42, y - 48, stroke=WOOD, sw=7),
        line(x - 42, y - 48, x + 42, y - 48, stroke=INK, sw=1.2, opacity=0.5),
        lamp(x + 50, y + 2),
    ]
    # crystals glinting on the rock
    for cx, cy, color in ((x - 78, y - 40, "#6cc6ff"), (x + 74, y - 44, "#ffd45a"), (x - 40, y - 86, "#6cc6ff")):
        out.append(poly([(cx - 5, cy), (cx, cy - 12), (cx + 5, cy), (cx, cy + 4)], color, sw=1.8))
    return "".join(out)


def rails_and_cart(x0, y0, x1, y1):
    out = []
    n = 8
    for i in range(n + 1):
        t = i / n
        x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        out.append(line(x - 12, y, x + 12, y, stroke=WOOD, sw=3))
    out.append(
        line(x0 - 7, y0, x1 - 7, y1, stroke="#6a6a78", sw=2.5) + line(x0 + 7, y0, x1 + 7, y1, stroke="#6a6a78", sw=2.5)
    )
    cx, cy = x0 + (x1 - x0) * 0.7, y0 + (y1 - y0) * 0.7
    out.append(
        ellipse(cx + 3, cy + 2, 22, 5, "#000000", sw=0, opacity=0.18)
        + blobs([(cx - 8, cy - 24, 7), (cx + 2, cy - 27, 8), (cx + 11, cy - 23, 6)], "#ffd45a", sw=2)
        + poly([(cx - 20, cy - 24), (cx + 20, cy - 24), (cx + 15, cy - 5), (cx - 15, cy - 5)], "#7d8596", sw=2.5)
        + line(cx - 18, cy - 18, cx + 18, cy - 18, stroke="#5a6070", sw=1.5)
        + circle(cx - 10, cy - 3, 4, "#3a3a44", sw=2)
        + circle(cx + 10, cy - 3, 4, "#3a3a44", sw=2)
    )
    return "".join(out)


def road(points, width):
    """A cobbled road along points."""
    return (
        polyline(points, stroke=COBBLE_EDGE, sw=width + 8)
        + polyline(points, stroke=COBBLE, sw=width)
        + polyline(points, stroke="#f1e6c8", sw=width * 0.35, opacity=0.6)
    )


def cobbles(cx, cy, rx, ry, rng, n):
    out = []
    for _ in range(n):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.uniform(0, 1)) * 0.9
        out.append(
            ellipse(
                cx + math.cos(a) * rx * d,
                cy + math.sin(a) * ry * d,
                rng.uniform(4, 7),
                rng.uniform(2, 3.5),
                COBBLE_EDGE,
                sw=0,
                opacity=0.45,
            )
        )
    return "".join(out)


def city(ctx):
    rng = random.Random(11)
    look = DAY
    pic = Pic(1280, 800)
    # sky, far hills and the forest behind the walls (under the resource bar)
    pic.add(rect(0, 0, 1280, 800, pic.lin([(0, "#8ccbf0"), (0.09, "#cfeaf5"), (0.2, GRASS), (1, GRASS_DARK)]), sw=0))
    pic.add(cloud(180, 30, 0.5, "#ffffff", "#e2f0f8"), cloud(1080, 22, 0.45, "#ffffff", "#e2f0f8"))
    pic.add(
        mountains(
            [
                (0, 90),
                (0, 50),
                (110, 26),
                (220, 54),
                (340, 20),
                (470, 48),
                (600, 28),
                (720, 52),
                (840, 18),
                (980, 46),
                (1100, 24),
                (1200, 44),
                (1280, 30),
                (1280, 90),
            ],
            "#a9c7dc",
            snow="#eef6fb",
        )
    )
    forest = []
    for i in range(46):
        x = i * 29 + rng.uniform(-6, 6)
        forest.append((x, 92 + rng.uniform(-8, 8), rng.uniform(20, 28)))
    pic.add(
        blobs(forest, "#4f9a3a", sw=2.5),
        blobs([(x - 4, y - 5, r * 0.7) for x, y, r in forest], "#68b447", edge="#68b447", sw=0),
    )
    pic.add(rect(0, 112, 1280, 60, pic.lin([(0, "#6aa640"), (1, GRASS)]), sw=0))

    # lighter patches and tufts of grass
    for _ in range(60):
        x, y = rng.uniform(0, 1280), rng.uniform(200, 800)
        pic.add(ellipse(x, y, rng.uniform(30, 70), rng.uniform(8, 16), "#9fd062", sw=0, opacity=0.35))
    for _ in range(90):
        x, y = rng.uniform(0, 1280), rng.uniform(180, 800)
        pic.add(
            path(
                f"M{num(x - 4)} {num(y)} L{num(x - 2)} {num(y - 6)} M{num(x)} {num(y)} L{num(x + 1)} {num(y - 8)} "
                f"M{num(x + 4)} {num(y)} L{num(x + 5)} {num(y - 5)}",
                "none",
                stroke="#5e9a38",
                sw=1.6,
            )
        )

    # back wall with its towers
    pic.add(
        rect(140, 148, 1020, 44, look.stone, sw=3),
        rect(140, 148, 1020, 44, "#000000", sw=0, opacity=0.06),
        rect(136, 138, 1028, 12, look.stone_top, sw=3),
        crenels(136, 1164, 138, look, size=12, gap=10),
    )
    for _ in range(40):
        x, y = rng.uniform(150, 1140), rng.uniform(156, 186)
        pic.add(line(x, y, x + rng.uniform(10, 20), y, stroke=INK, sw=1.4, opacity=0.22))

    # roads and squares lie on the ground under everything that stands
    pic.add(ellipse(640, 338, 190, 36, COBBLE, stroke=COBBLE_EDGE, sw=4))
    pic.add(road([(640, 330), (640, 460), (640, 560)], 48))
    pic.add(road([(700, 600), (850, 566), (1000, 552), (1120, 548), (1290, 546)], 52))
    pic.add(road([(580, 620), (460, 590), (380, 575)], 40))
    pic.add(road([(640, 330), (560, 350), (420, 380), (300, 380), (240, 340)], 32))
    pic.add(ellipse(640, 645, 196, 86, COBBLE, stroke=COBBLE_EDGE, sw=4), cobbles(640, 645, 196, 86, rng, 70))
    pic.add(
        ellipse(930, 388, 92, 26, "#c9b48e", sw=3),
        ellipse(930, 382, 92, 26, COBBLE, sw=3),
        cobbles(930, 382, 92, 26, rng, 16),
    )
    pic.add(
        ellipse(300, 596, 156, 62, DIRT, stroke="#b89464", sw=4),
        ellipse(300, 600, 120, 40, "#e7cc9c", sw=0, opacity=0.6),
    )
    pic.add(rails_and_cart(232, 292, 262, 388))

    # the side walls
    pic.add(side_wall(140, 186, 124, 820, 1, look))
    pic.add(side_wall(1160, 186, 1176, 398, -1, look), side_wall(1208, 560, 1214, 820, -1, look))
    # the town's banners hang on the back wall
    for x in (250, 330, 960, 1050):
        pic.add(
            banner_flag(x - 14, 152, 28, 36, BLUE, BLUE_DARK, lambda cx, cy, r: crown_mark(cx, cy, r * 0.8), look, sw=2)
        )

    # everything standing, drawn from the back to the front
    things = []

    def at(y, svg):
        things.append((y, len(things), svg))

    # The back towers' roofs end below the resource bar (its bottom is at y 70); only the corner
    # tower left of the bar flies a flag.
    for cx in (140, 420, 860, 1160):
        at(192, round_tower(cx, 194, 26, 128, look, roof_height=40, flag=BLUE if cx == 140 else None))
    at(330, place(castle(look, rng), 640, 332, 0.66))
    at(300, mine(222, 296))
    at(700, round_tower(1210, 706, 24, 668, look, roof_height=52))  # wall and roof clear of the "To Battle" label
    at(300, round_tower(1170, 306, 24, 222, look, roof_height=52))
    # houses: (x, ground, width, height, roof, gable, timber)
    houses = [
        (330, 262, 62, 40, "terra", True, True),
        (392, 296, 70, 42, "blue", False, True),
        (300, 448, 70, 44, "blue", True, False),
        (392, 470, 60, 40, "terra", False, True),
        (1010, 262, 66, 42, "terra", False, True),
        (1082, 300, 58, 40, "blue", True, True),
        (1030, 372, 70, 42, "slate", False, False),
        (830, 662, 72, 46, "terra", True, True),
        (920, 700, 66, 42, "blue", False, True),
        (952, 640, 62, 44, "slate", True, False),  # left of the "To Battle" label
        (1090, 700, 66, 44, "terra", False, True),
        (960, 790, 76, 46, "blue", True, True),
        (1070, 800, 70, 44, "terra", False, False),
        (160, 720, 66, 42, "terra", True, True),
        (250, 760, 72, 46, "blue", False, True),
        (360, 740, 64, 42, "slate", True, True),
        (170, 820, 70, 44, "blue", False, False),
    ]
    for i, (x, y, w, h, roof, gable, timber) in enumerate(houses):
        at(y, house(x, y, w, h, roof, gable, timber, seed=i))
    at(604, stall(502, 604, 70, "#e0584a", ("#ff6a4a", "#ffd45a", "#7cc34e")))
    at(604, stall(708, 604, 70, "#4a7fd8", ("#e9dcc8", "#b38cff", "#ffd45a")))
    at(724, stall(490, 724, 70, "#f2b43a", ("#7cc34e", "#ff8fb0", "#ff6a4a")))
    at(724, stall(720, 724, 70, "#5aa85a", ("#c08a50", "#ffd45a", "#e9dcc8")))
    at(660, fountain(640, 660))
    for x, y in ((566, 330), (714, 330), (600, 700), (680, 700)):
        at(y, lamp(x, y))
    at(560, dummy(172, 590))
    at(640, dummy(424, 620))
    at(520, barrel(430, 530) + barrel(448, 540))
    at(560, crate(150 + 30, 540) + crate(196, 548, 14))
    for i, (x, y) in enumerate(
        (
            (640, 420),
            (652, 520),
            (560, 600),
            (812, 560),
            (880, 560),
            (1040, 552),
            (480, 600),
            (720, 770),
            (600, 780),
            (560, 360),
            (760, 352),
            (340, 392),
            (880, 505),
            (1250, 556),
        )
    ):
        shirt = ("#4a7fd8", "#e07a45", "#5aa85a", "#b38cff", "#f2b43a", "#d4473a")[i % 6]
        at(y, villager(x, y, shirt, ("#5e3b22", "#2a1c14", "#e8c46a", "#9a4a1a")[i % 4], i))
    at(420, flower_bed(810, 420, 26, rng))
    at(380, flower_bed(1050, 420, 22, rng))
    # trees round the houses and along the walls
    for x, y, r in (
        (478, 250, 16),
        (470, 420, 18),
        (800, 420, 15),
        (760, 470, 14),
        (975, 505, 14),
        (1140, 420, 14),
        (200, 470, 17),
        (470, 520, 14),
        (800, 770, 16),
        (470, 790, 18),
        (150, 650, 15),
        (1000, 560, 12),
        (560, 470, 12),
        (720, 460, 12),
    ):
        at(y, tree(x, y, r, seed=int(x + y)))
    for x, y, h in (
        (1230, 300, 54),
        (1250, 380, 48),
        (1236, 620, 56),
        (1262, 700, 50),
        (1240, 790, 60),
        (60, 260, 56),
        (90, 360, 50),
        (40, 470, 58),
        (80, 560, 52),
        (50, 680, 56),
        (96, 780, 50),
        (20, 200, 50),
    ):
        at(y, city_pine(x, y, h))
    for _, _, svg in sorted(things):
        pic.add(svg)
    # a soft warm light from the top left
    pic.add(
        rect(
            0, 0, 1280, 800, pic.rad([(0, "#fff4d0", 0.18), (1, "#fff4d0", 0)], cx=300, cy=120, r=900, user=True), sw=0
        ),
        rect(
            0,
            0,
            1280,
            800,
            pic.rad([(0, "#000000", 0), (0.75, "#000000", 0), (1, "#1a2a10", 0.35)], cx=640, cy=420, r=820, user=True),
            sw=0,
        ),
    )
    render(ctx, "ui/city_bg.png", pic)


def build_city(ctx):
    city(ctx)


# --- building buttons ----------------------------------------------------------------------------


def crossed_swords(pic, cx, cy, length):
    """Two swords crossed behind a round shield, points up."""
    out = []
    for flip in (False, True):
        blade = sword(pic, 0, length, 0)
        angle = -45 if not flip else -135
        out.append(
            group(
                blade,
                transform=f"translate({num(cx)},{num(cy)}) rotate({angle}) "
                f"translate({num(-length * 0.5)},0)" + (" scale(1,-1)" if flip else ""),
            )
        )
    rim = pic.lin([(0, "#fff0a0"), (1, "#c98a22")])
    face = pic.rad([(0, "#6f9df0"), (1, BLUE_DARK)], cy=0.35)
    out.append(
        circle(cx, cy, 19, rim, sw=3)
        + circle(cx, cy, 13.5, face, sw=2)
        + poly(star_points(cx, cy + 1, 8.5, 3.6), GOLD, sw=1.6)
        + path(
            f"M{num(cx - 11)} {num(cy - 5)} A13 13 0 0 1 {num(cx - 3)} {num(cy - 12)}",
            "none",
            stroke="#ffffff",
            sw=2,
            opacity=0.6,
        )
    )
    return "".join(out)


def battle_gate(pic):
    look = DAY
    body = [
        # the open gate looks out on the sunlit road to battle
        rect(62, 58, 96, 110, look.stone, sw=3),
        rect(120, 58, 38, 110, "#000000", sw=0, opacity=look.shade_opacity),
        rect(62, 58, 96, 110, "none", sw=3),
        path(
            "M80 168 L80 122 Q80 96 110 96 Q140 96 140 122 L140 168 Z",
            pic.lin([(0, "#ffe7a0"), (0.6, "#ffc46a"), (1, "#d9a060")]),
            sw=3,
        ),
        poly([(98, 168), (104, 122), (116, 122), (122, 168)], "#e6c88e", sw=0),
        path("M80 168 L80 122 Q80 110 86 104 L96 112 L96 160 Z", WOOD, sw=2.5),
        path("M140 168 L140 122 Q140 110 134 104 L124 112 L124 160 Z", WOOD, sw=2.5),
        line(84, 126, 94, 128, stroke=WOOD_DARK, sw=2) + line(136, 126, 126, 128, stroke=WOOD_DARK, sw=2),
        path("M82 110 Q86 100 96 97 L124 97 Q134 100 138 110", "none", stroke="#6a6a78", sw=3),
        "".join(line(x, 97, x, 106, stroke="#6a6a78", sw=2.5) for x in (92, 101, 110, 119, 128)),
        path("M80 168 L80 122 Q80 96 110 96 Q140 96 140 122 L140 168", "none", sw=3),
        rect(56, 48, 108, 12, look.stone_top, sw=3),
        crenels(56, 164, 48, look, size=12, gap=8),
    ]
    for cx in (42, 178):
        body.append(line(cx, 30, cx, 4, stroke=INK, sw=2.5))
        body.append(path(f"M{cx} 4 L{cx + 24} 9 L{cx + 16} 13 L{cx + 24} 18 L{cx} 20 Z", BLUE, sw=2))
        body.append(round_tower(cx, 168, 28, 44, look, roof_height=0, windows=1))
        body.append(
            banner_flag(cx - 13, 102, 26, 46, BLUE, BLUE_DARK, lambda x, y, r: crown_mark(x, y, r * 0.9), look, sw=2.2)
        )
    body.append(crossed_swords(pic, 110, 72, 118))
    body.append(rect(36, 164, 148, 8, "#c9b48e", sw=2.5, r=3))
    return ellipse(110, 170, 102, 7, "#000000", sw=0, opacity=0.28), "".join(body)


def army_camp(pic):
    look = DAY
    body = []
    for i in range(15):  # the palisade behind
        x = 14 + i * 12
        y = 112 - 14 * math.sin(math.pi * i / 14)
        body.append(poly([(x, y + 36), (x, y), (x + 5, y - 9), (x + 10, y), (x + 10, y + 36)], "#a8703e", sw=2.2))
    body.append(
        line(168, 150, 168, 10, stroke=INK, sw=3)
        + path("M168 10 L194 16 L186 22 L194 28 L168 32 Z", BLUE, sw=2.2)
        + circle(168, 9, 3, GOLD, sw=1.5)
    )
    body.append(house(56, 150, 92, 46, "blue", gable=True, timber=True, chimney=False, seed=5))
    # the tent at the front left
    stripes = "".join(
        poly(
            [(40, 74), (40 - 30 + k * 12, 160), (40 - 30 + (k + 1) * 12, 160)], BLUE if k % 2 == 0 else "#f3f0ea", sw=0
        )
        for k in range(5)
    )
    body.append(
        ellipse(42, 161, 36, 6, "#000000", sw=0, opacity=0.2)
        + stripes
        + poly([(40, 74), (10, 160), (70, 160)], "none", sw=3)
        + poly([(40, 112), (30, 160), (50, 160)], "#2a1c14", sw=2.5)
        + line(40, 74, 40, 64, stroke=INK, sw=2.5)
        + path("M40 64 L54 68 L40 72 Z", RED, sw=1.8)
    )
    # the weapon rack at the front right
    body.append(
        line(146, 160, 146, 116, stroke=WOOD_DARK, sw=4)
        + line(190, 160, 190, 116, stroke=WOOD_DARK, sw=4)
        + line(142, 128, 194, 128, stroke=WOOD, sw=5)
    )
    for x in (154, 166, 178):
        body.append(
            line(x, 162, x + 4, 100, stroke="#6b4226", sw=3)
            + poly([(x + 4, 90), (x + 8, 102), (x, 101)], STEEL, sw=1.8)
        )
    body.append(
        ellipse(168, 146, 16, 17, BLUE, sw=2.5)
        + ellipse(168, 146, 9, 10, BLUE_DARK, sw=0)
        + circle(168, 146, 3, GOLD, sw=1.2)
    )
    body.append(barrel(128, 164))
    return ellipse(100, 160, 96, 7, "#000000", sw=0, opacity=0.28), "".join(body)


def hero_tower(pic):
    look = DAY
    stone = pic.lin([(0, "#efe0c0"), (0.55, "#dcc9a6"), (1, "#b9a684")], 0, 0, 1, 0)
    body = [
        rect(28, 190, 114, 16, "#c9b48e", sw=3, r=4),
        rect(38, 180, 94, 14, look.stone_top, sw=3, r=3),
        path("M50 182 L54 74 L116 74 L120 182 Z", stone, sw=3),
    ]
    for y in (104, 150):  # gold bands
        body.append(
            path(f"M{52 - (y - 74) * -0.037} {y} L{118 + (y - 74) * 0.037} {y}", "none", stroke=GOLD_DARK, sw=6)
            + line(52, y, 118, y, stroke=GOLD, sw=3)
        )
    body.append(door(74, 182, 22, 30))
    body.append(path("M76 182 L76 164 A11 11 0 0 1 96 164", "none", stroke=GOLD, sw=2))
    body.append(
        path("M76 94 L76 86 A9 9 0 0 1 94 86 L94 94 Z", "#ffe58a", sw=2.2)
        + circle(85, 90, 14, "#fff3a0", sw=0, opacity=0.3)
    )
    # the hero's banner
    body.append(
        banner_flag(
            66,
            110,
            38,
            36,
            RED,
            RED_DARK,
            lambda x, y, r: poly(star_points(x, y, r * 1.3, r * 0.55), GOLD, sw=1.6),
            look,
            sw=2.2,
        )
    )
    # the balcony ring and the roof
    body.append(rect(40, 64, 90, 12, look.stone_top, sw=3) + crenels(40, 130, 64, look, size=11, gap=7))
    light, dark = ROOFS["blue"]
    body.append(
        path("M36 56 Q85 68 134 56 L85 22 Z", light, sw=3)
        + path("M85 62 Q115 60 134 56 L85 22 Z", dark, sw=0)
        + path("M36 56 Q85 68 134 56 L85 22 Z", "none", sw=3)
        + path("M52 50 Q85 58 118 50", "none", stroke=GOLD, sw=2.5)
        + path("M66 40 Q85 46 104 40", "none", stroke=GOLD, sw=2)
    )
    body.append(line(85, 22, 85, 14, stroke=INK, sw=2.5) + poly(star_points(85, 12, 9, 4), GOLD, sw=2))
    return ellipse(85, 206, 72, 8, "#000000", sw=0, opacity=0.28), "".join(body)


def build_buildings(ctx):
    button(ctx, "ui/city/btn_chuzheng", 220, 180, battle_gate)
    button(ctx, "ui/city/btn_KuangQu", 200, 170, army_camp)
    button(ctx, "ui/city/btn_JingJC", 170, 220, hero_tower)


# --- portraits -----------------------------------------------------------------------------------


def shade(color, k):
    """color scaled towards black (k < 1) or white (k > 1)."""
    r, g, b = (int(color[i : i + 2], 16) for i in (1, 3, 5))
    if k < 1:
        r, g, b = (int(v * k) for v in (r, g, b))
    else:
        r, g, b = (int(v + (255 - v) * (k - 1)) for v in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def face(
    skin,
    eyes="#2a1c14",
    brows="#3a2414",
    mouth="smile",
    blush=True,
    ears=True,
    pointed=False,
    freckles=False,
    lower=True,
):
    """Head, ears and features of a portrait; lower=False leaves the part under the nose to a mask."""
    out = []
    if ears:
        if pointed:
            for flip in (False, True):
                ear = path("M40 58 L24 44 L38 70 Z", skin, sw=2.5)
                out.append(place(ear, 120, 0, 1, True) if flip else ear)
        else:
            out.append(ellipse(39, 62, 5, 7, skin, sw=2.5) + ellipse(81, 62, 5, 7, skin, sw=2.5))
    out.append(ellipse(60, 60, 21, 24, skin, sw=2.5))
    out.append(path("M72 44 Q82 58 74 80 Q80 62 72 44 Z", shade(skin, 0.88), sw=0))
    for x in (52, 68):
        out.append(
            ellipse(x, 62, 3.6, 4.4, "#ffffff", sw=1.4)
            + circle(x + 0.4, 62.6, 2.5, eyes, sw=0)
            + circle(x + 1.2, 61.4, 0.9, "#ffffff", sw=0)
        )
    out.append(
        path("M46 54 Q51 51 56 54", "none", stroke=brows, sw=2.6)
        + path("M64 54 Q69 51 74 54", "none", stroke=brows, sw=2.6)
    )
    if lower:
        out.append(path("M60 64 Q58 70 61 71", "none", stroke=shade(skin, 0.7), sw=2))
        if mouth == "smile":
            out.append(path("M53 75 Q60 81 67 75", "none", stroke="#7a2e1e", sw=2.4))
        elif mouth == "grin":
            out.append(path("M52 74 Q60 82 68 74 Z", "#ffffff", stroke="#7a2e1e", sw=2))
        else:
            out.append(path("M55 76 L65 76", "none", stroke="#7a2e1e", sw=2.4))
        if blush:
            out.append(
                ellipse(47, 71, 4, 2.4, "#ff7a7a", sw=0, opacity=0.35)
                + ellipse(73, 71, 4, 2.4, "#ff7a7a", sw=0, opacity=0.35)
            )
        if freckles:
            out.append(
                "".join(
                    circle(x, y, 0.9, shade(skin, 0.65), sw=0)
                    for x, y in ((46, 67), (49, 69), (44, 70), (74, 67), (71, 69), (76, 70))
                )
            )
    return "".join(out)


def shoulders(color, trim=None):
    out = path("M12 124 C14 100 32 89 60 89 C88 89 106 100 108 124 Z", color, sw=2.5)
    if trim:
        out += path("M44 91 L60 108 L76 91", "none", stroke=trim, sw=4)
    return out


def neck(skin):
    return rect(52, 76, 16, 18, skin, sw=2.5) + rect(52, 78, 16, 6, shade(skin, 0.8), sw=0)


def knight(pic):
    skin = "#f2c9a0"
    steel = pic.lin([(0, "#f4f7fb"), (1, "#9aa8ba")])
    return [
        shoulders(steel)
        + path("M34 124 L38 98 L82 98 L86 124 Z", BLUE, sw=2.5)
        + poly(star_points(60, 112, 7, 3), GOLD, sw=1.5)
        + ellipse(24, 104, 14, 10, steel, sw=2.5)
        + ellipse(96, 104, 14, 10, steel, sw=2.5),
        neck(skin),
        face(skin, ears=False),
        # helmet with the visor raised, cheek guards and a blue plume
        path("M36 58 Q34 28 60 26 Q86 28 84 58 L80 58 Q78 40 60 40 Q42 40 40 58 Z", steel, sw=2.5)
        + path("M36 56 L40 56 L42 82 L35 76 Z", steel, sw=2.2)
        + path("M84 56 L80 56 L78 82 L85 76 Z", steel, sw=2.2)
        + path("M40 44 Q60 34 80 44 L80 50 Q60 40 40 50 Z", "#c8d2de", sw=2)
        + line(60, 26, 60, 40, stroke="#8d9bb0", sw=2.5)
        + path("M58 28 Q62 8 84 10 Q100 12 104 30 Q92 20 80 22 Q70 22 64 30 Z", BLUE, sw=2.5)
        + path("M64 22 Q72 14 84 15 Q94 16 99 24", "none", stroke=BLUE_LIGHT, sw=2),
    ]


def archer(pic):
    skin = "#c68a5e"
    hood = "#4f9a3a"
    return [
        path("M30 100 Q28 60 36 44 L84 44 Q92 60 90 100 Z", "#3a2414", sw=2.5),  # braid and hair behind
        shoulders(hood)
        + path("M34 92 L86 124", "none", stroke=WOOD, sw=6)
        + path("M34 92 L86 124", "none", stroke=INK, sw=1.2, opacity=0.4)
        + "".join(poly([(x, 86), (x + 4, 80), (x + 8, 86)], "#f3f0ea", sw=1.5) for x in (82, 90))
        + line(86, 88, 86, 100, stroke=WOOD, sw=3)
        + line(94, 88, 94, 100, stroke=WOOD, sw=3),
        neck(skin),
        face(skin, eyes="#3a5a2a", brows="#2a1c14", mouth="smile"),
        path("M40 52 Q44 38 60 38 Q76 38 80 52 Q70 44 60 46 Q50 44 40 52 Z", "#3a2414", sw=2)
        + path("M30 84 Q26 34 60 22 Q94 34 90 84 L84 84 Q86 44 60 34 Q34 44 36 84 Z", hood, sw=2.5)
        + path("M60 22 Q80 10 96 16 Q84 22 76 28 Z", hood, sw=2.5)
        + path("M36 80 Q38 48 60 36", "none", stroke="#7cc34e", sw=2),
    ]


def mage(pic):
    skin = "#f5d0b0"
    robe = "#6a4fc2"
    return [
        shoulders(robe, trim=GOLD),
        neck(skin),
        face(skin, brows="#f3f0ea", mouth="flat", blush=False),
        # beard and moustache
        path("M40 68 Q42 104 60 112 Q78 104 80 68 Q74 80 60 80 Q46 80 40 68 Z", "#f3f0ea", sw=2.5)
        + path("M48 74 Q60 68 72 74 Q66 78 60 75 Q54 78 48 74 Z", "#e2ded6", sw=1.8)
        + path("M52 90 Q60 96 68 90", "none", stroke="#c9c3b8", sw=1.6),
        # the tall hat
        path("M30 46 Q60 56 90 46 L88 40 Q60 48 32 40 Z", "#4a37a0", sw=2.5)
        + path("M36 42 Q40 20 58 4 Q56 -4 70 -6 Q62 8 80 42 Q60 48 36 42 Z", robe, sw=2.5)
        + poly(star_points(54, 28, 5, 2), GOLD, sw=1.2)
        + poly(star_points(70, 18, 3.5, 1.4), GOLD, sw=1)
        + circle(64, 36, 1.6, GOLD, sw=0),
    ]


def dwarf(pic):
    skin = "#e8a886"
    iron = pic.lin([(0, "#c8ccd6"), (1, "#6f7686")])
    beard = "#e0702a"
    return [
        shoulders("#8a5a34")
        + path("M26 124 Q30 100 44 96 L76 96 Q90 100 94 124 Z", "#9aa2b2", sw=2.5)
        + "".join(circle(x, y, 1.6, "#6f7686", sw=0) for x in range(34, 90, 8) for y in (104, 112, 120)),
        neck(skin),
        face(skin, mouth="flat", blush=True),
        path("M36 66 Q34 110 60 116 Q86 110 84 66 Q76 82 60 82 Q44 82 36 66 Z", beard, sw=2.5)
        + path("M46 76 Q60 70 74 76 Q66 80 60 77 Q54 80 46 76 Z", shade(beard, 0.8), sw=1.8)
        + path("M50 92 Q60 100 70 92 M54 104 Q60 108 66 104", "none", stroke=shade(beard, 0.75), sw=1.8),
        # horned helmet
        path("M36 50 Q36 26 60 24 Q84 26 84 50 Z", iron, sw=2.5)
        + rect(33, 46, 54, 8, "#b98a3a", sw=2.2, r=2)
        + "".join(circle(x, 50, 1.6, "#fff0a0", sw=0) for x in (40, 50, 60, 70, 80))
        + path("M38 40 Q20 40 16 18 Q28 30 40 32 Z", "#f3ead6", sw=2.2)
        + path("M82 40 Q100 40 104 18 Q92 30 80 32 Z", "#f3ead6", sw=2.2)
        + line(60, 24, 60, 46, stroke="#5e6474", sw=2),
    ]


def elf(pic):
    skin = "#fbe3cf"
    hair = "#f2d27a"
    return [
        path("M34 104 Q26 56 40 36 Q60 24 80 36 Q94 56 86 104 Z", hair, sw=2.5),
        shoulders("#3f9a8a", trim="#f3f0ea"),
        neck(skin),
        face(skin, eyes="#2f8a5a", brows="#c9a040", pointed=True),
        path("M38 60 Q36 30 60 30 Q84 30 82 60 Q78 44 66 40 Q58 48 44 46 Q40 52 38 60 Z", hair, sw=2.5)
        + path("M38 44 Q60 36 82 44", "none", stroke="#5aa85a", sw=3)
        + circle(60, 39, 3.5, "#6cc6ff", sw=1.6)
        + path("M44 40 Q50 34 58 34", "none", stroke="#fff4c0", sw=2, opacity=0.8),
    ]


def warrior(pic):
    skin = "#7a4a2c"
    return [
        shoulders("#8a3a2a")
        + path("M20 108 Q40 94 60 100 Q80 94 100 108", "none", stroke=RED, sw=9)
        + path("M20 108 Q40 94 60 100 Q80 94 100 108", "none", stroke=INK, sw=1.2, opacity=0.4)
        + ellipse(22, 106, 12, 9, "#b9854a", sw=2.5)
        + ellipse(98, 106, 12, 9, "#b9854a", sw=2.5),
        neck(skin),
        face(skin, eyes="#1a100a", brows="#1a100a", mouth="grin", blush=False),
        circle(39, 72, 3, GOLD, sw=1.5) + circle(81, 72, 3, GOLD, sw=1.5),
        blobs([(60, 30, 16), (44, 36, 12), (76, 36, 12), (38, 48, 9), (82, 48, 9), (60, 22, 10)], "#1f1410", sw=2.5)
        + path("M40 50 Q60 36 80 50", "none", stroke="#d4473a", sw=4),
    ]


def squire(pic):
    skin = "#e0ac80"
    hair = "#7a4a22"
    return [
        shoulders("#4a7fd8") + path("M36 92 Q60 104 84 92 L84 98 Q60 110 36 98 Z", "#f3f0ea", sw=2),
        neck(skin),
        face(skin, eyes="#4a3a2a", brows=hair, freckles=True),
        blobs(
            [(44, 44, 9), (54, 38, 10), (66, 38, 10), (76, 44, 9), (40, 54, 6), (80, 54, 6), (60, 34, 8)], hair, sw=2.5
        )
        + "".join(circle(x, y, 2.4, shade(hair, 1.3), sw=0) for x, y in ((50, 36), (64, 34), (74, 42))),
    ]


def monk(pic):
    skin = "#8d5a3b"
    robe = "#e8862a"
    return [
        shoulders(robe)
        + path("M20 110 Q60 84 100 110", "none", stroke="#c8621a", sw=8)
        + "".join(circle(44 + i * 4.5, 96 + abs(i - 4) * 1.2, 2.8, "#6b3f22", sw=1) for i in range(9)),
        neck(skin),
        face(skin, eyes="#1a100a", brows="#1a100a", mouth="smile", blush=False),
        path("M40 50 Q42 34 60 34 Q78 34 80 50", "none", stroke=shade(skin, 1.25), sw=3, opacity=0.6)
        + circle(60, 42, 1.6, "#f2b43a", sw=0),
    ]


def lady_knight(pic):
    skin = "#f6d5bd"
    hair = "#c8461e"
    steel = pic.lin([(0, "#f4f7fb"), (1, "#9aa8ba")])
    return [
        path("M30 110 Q22 64 38 44 L82 44 Q98 64 90 110 Z", hair, sw=2.5),
        shoulders(steel)
        + path("M46 94 L60 122 L74 94", "none", stroke=RED, sw=5)
        + ellipse(26, 104, 13, 9, steel, sw=2.5)
        + ellipse(94, 104, 13, 9, steel, sw=2.5),
        neck(skin),
        face(skin, eyes="#3a6aa8", brows="#8a2e14"),
        path("M38 56 Q40 40 60 42 Q80 40 82 56 Q74 48 60 50 Q46 48 38 56 Z", hair, sw=2.2)
        + path("M36 50 Q34 26 60 24 Q86 26 84 50 L78 50 Q76 34 60 34 Q44 34 42 50 Z", steel, sw=2.5)
        + line(60, 24, 60, 34, stroke="#8d9bb0", sw=2.5)
        + path("M34 48 Q22 38 26 22 Q32 36 40 40 Z", "#f3f0ea", sw=2)
        + path("M86 48 Q98 38 94 22 Q88 36 80 40 Z", "#f3f0ea", sw=2),
    ]


def rogue(pic):
    skin = "#d9a37a"
    cloth = "#3a3448"
    return [
        shoulders(cloth)
        + path("M30 100 Q60 112 90 100", "none", stroke="#6a5a7a", sw=3)
        + circle(60, 104, 4, "#b9c4d4", sw=1.8),
        neck(skin),
        face(skin, eyes="#3fbf6a", brows="#2a1c14", lower=False),
        path("M37 66 Q60 60 83 66 L80 80 Q70 90 60 90 Q50 90 40 80 Z", "#2a2436", sw=2.5)
        + path("M44 76 Q60 70 76 76", "none", stroke="#4a4258", sw=1.6),
        path("M28 90 Q24 34 60 20 Q96 34 92 90 L84 90 Q88 50 60 40 Q32 50 36 90 Z", cloth, sw=2.5)
        + path("M60 20 Q52 34 44 44", "none", stroke="#4a4258", sw=2),
    ]


PORTRAITS = [
    (knight, "#7fb0f0", "#2f59a8"),
    (archer, "#a6dc6a", "#3f8a2c"),
    (mage, "#c2a8ff", "#4a37a0"),
    (dwarf, "#ffc07a", "#b8582d"),
    (elf, "#9ee6d6", "#2f8a7a"),
    (warrior, "#ffd27a", "#c8621a"),
    (squire, "#a8dcff", "#3a86dc"),
    (monk, "#fff0a0", "#d9a020"),
    (lady_knight, "#c8d2e6", "#5e6a88"),
    (rogue, "#9a8ab8", "#3a2f58"),
]


def build_portraits(ctx):
    for i, (draw, light, dark) in enumerate(PORTRAITS):
        pic = Pic(120, 120)
        clip = pic.clip(el("circle", cx=60, cy=60, r=57.5))
        layers = draw(pic)
        back = pic.rad([(0, shade(light, 1.25)), (0.7, light), (1, dark)], cy=0.4, r=0.6)
        pic.add(
            circle(60, 60, 58, back, sw=0),
            group([circle(60, 74, 40, "#ffffff", sw=0, opacity=0.18)] + layers, clip_path=clip),
            circle(60, 60, 57.5, "none", sw=3),
        )
        render(ctx, f"TouXiang/touXiang{i}.png", pic)


def build(ctx):
    build_icons(ctx)
    build_hud(ctx)
    build_panels(ctx)
    title_lettering(ctx)
    build_login(ctx)
    build_city(ctx)
    build_buildings(ctx)
    build_portraits(ctx)
