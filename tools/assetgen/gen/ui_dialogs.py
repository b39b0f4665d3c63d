"""Pictures of the network dialogs: the turning circle of the waiting overlay,
the panels of the login-again and server-stopped dialogs and their buttons.

Flat vector art in the game's warm palette: dark-brown outlines, wood frames,
parchment faces, gold trim. Each picture is one SVG text rasterised at its own
size, so a change of a shape rebuilds only that picture.
"""

import math

INK = "#3a2414"
GOLD = "#ffd45a"
GOLD_MID = "#f2a93b"
GOLD_DARK = "#b8701c"
PARCHMENT = "#f6e7c1"
PARCHMENT_MID = "#e8cf97"
PARCHMENT_DARK = "#c49a5c"
WOOD_LIGHT = "#a8733f"
WOOD = "#8a5a34"
WOOD_DARK = "#5e3b22"
BLUE = "#4a7fd8"
BLUE_DARK = "#2f59a8"
RED = "#d4473a"
RED_DARK = "#93271f"
STEEL = "#dfe6ee"
STEEL_DARK = "#8d9bb0"

CIRCLE_SIZE = 128
PANEL_W, PANEL_H = 640, 420
BUTTON_W, BUTTON_H = 230, 72


def num(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def attrs(kw):
    out = []
    for key, value in kw.items():
        if value is None:
            continue
        name = key.rstrip("_").replace("_", "-")
        out.append(f'{name}="{num(value) if isinstance(value, (int, float)) else value}"')
    return " ".join(out)


def el(tag, **kw):
    return f"<{tag} {attrs(kw)}/>\n"


def rect(x, y, w, h, fill, stroke=INK, sw=3, r=0, **kw):
    return el("rect", x=x, y=y, width=w, height=h, rx=r or None, fill=fill, stroke=stroke if sw else None,
              stroke_width=sw or None, **kw)


def circle(cx, cy, r, fill, stroke=INK, sw=3, **kw):
    return el("circle", cx=cx, cy=cy, r=r, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, **kw)


def path(d, fill, stroke=INK, sw=3, **kw):
    return el("path", d=d, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None,
              stroke_linejoin="round", stroke_linecap="round", **kw)


def group(body, **kw):
    return f"<g {attrs(kw)}>\n{body}</g>\n"


class Pic:
    """One SVG picture with its own gradient ids."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = f"g{len(self.defs)}"
        stop_text = "".join(f'<stop offset="{num(o)}" stop-color="{c}"/>' for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{stop_text}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops):
        gid = f"g{len(self.defs)}"
        stop_text = "".join(f'<stop offset="{num(o)}" stop-color="{c}"/>' for o, c in stops)
        self.defs.append(f'<radialGradient id="{gid}" cx="0.5" cy="0.4" r="0.6">{stop_text}</radialGradient>')
        return f"url(#{gid})"

    def add(self, *parts):
        self.body.extend(parts)

    def svg(self):
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
            f'viewBox="0 0 {self.width} {self.height}">\n<defs>{"".join(self.defs)}</defs>\n'
            + "".join(self.body)
            + "</svg>\n"
        )


def render(ctx, rel, pic):
    ctx.svg_to_png(rel, pic.svg(), pic.width, pic.height)


# --- the waiting circle ----------------------------------------------------------------------------


def circle_load(ctx):
    """A gold ring of beads with a comet tail, centred, so it reads as turning
    (clockwise, as the overlay turns it) and looks the same at every angle."""
    c = CIRCLE_SIZE / 2
    pic = Pic(CIRCLE_SIZE, CIRCLE_SIZE)
    track = 44
    pic.add(
        circle(c, c, track, "none", stroke=WOOD_DARK, sw=14, opacity=0.35),
        circle(c, c, track, "none", stroke=PARCHMENT_DARK, sw=3, opacity=0.6),
    )
    bead = pic.rad([(0, "#fff6c8"), (0.5, GOLD), (1, GOLD_DARK)])
    beads = 12
    for i in range(beads):
        # The head leads at the top; the tail fades behind it, counter-clockwise.
        share = 1 - i / beads
        angle = math.radians(-90 - i * 360 / beads)
        x = c + track * math.cos(angle)
        y = c + track * math.sin(angle)
        r = 4 + 7 * share
        pic.add(circle(x, y, r, bead, sw=2.2, opacity=num(0.25 + 0.75 * share)))
    # a spark on the leading bead
    pic.add(path(f"M{c} {c - track - 6} L{c + 3} {c - track} L{c} {c - track + 6} L{c - 3} {c - track} Z",
                 "#ffffff", sw=0, opacity=0.85))
    render(ctx, "ui/CircleLoad.png", pic)


# --- dialog panels ---------------------------------------------------------------------------------


def panel_frame(pic):
    """Wood frame, parchment face, gold corners and a title rule; the top centre
    is left free for the medallion."""
    frame = pic.lin([(0, WOOD_LIGHT), (0.5, WOOD), (1, WOOD_DARK)])
    face = pic.lin([(0, PARCHMENT), (0.7, PARCHMENT_MID), (1, "#dcbd82")])
    x0, y0, w, h = 10, 52, PANEL_W - 20, PANEL_H - 62
    pic.add(
        rect(x0, y0 + 6, w, h, "#000000", sw=0, r=24, opacity=0.3),
        rect(x0, y0, w, h, frame, sw=3, r=24),
        rect(x0 + 7, y0 + 7, w - 14, h - 14, "none", stroke="#c89860", sw=1.6, r=19, opacity=0.8),
        rect(x0 + 24, y0 + 24, w - 48, h - 48, face, stroke=WOOD_DARK, sw=2.5, r=12),
    )
    # wood grain along the long edges
    for y in (y0 + 12, y0 + h - 12):
        pic.add(path(f"M70 {y} Q200 {y - 3} 320 {y} T570 {y}", "none", stroke=WOOD_DARK, sw=1.4, opacity=0.5))
    # title rule with a diamond in the middle
    rule_y = 152
    pic.add(
        path(f"M120 {rule_y} L290 {rule_y}", "none", stroke=GOLD_DARK, sw=2.2),
        path(f"M350 {rule_y} L520 {rule_y}", "none", stroke=GOLD_DARK, sw=2.2),
        path(f"M320 {rule_y - 8} L330 {rule_y} L320 {rule_y + 8} L310 {rule_y} Z", GOLD, stroke=GOLD_DARK, sw=1.8),
    )
    # gold corner brackets with rivets
    bracket_fill = pic.lin([(0, "#fff0a0"), (1, "#c98a22")])
    for fx in (0, 1):
        for fy in (0, 1):
            body = (
                path("M0 0 L48 0 L48 10 L10 10 L10 48 L0 48 Z", bracket_fill, sw=2.5)
                + circle(5, 5, 2.4, "#8a5214", sw=0)
                + circle(31, 5, 1.8, "#8a5214", sw=0)
                + circle(5, 31, 1.8, "#8a5214", sw=0)
            )
            x = x0 + w - 4 if fx else x0 + 4
            y = y0 + h - 4 if fy else y0 + 4
            pic.add(group(body, transform=f"translate({x},{y}) scale({-1 if fx else 1},{-1 if fy else 1})"))


def medallion(pic, color, dark, emblem):
    cx, cy = PANEL_W / 2, 52
    rim = pic.lin([(0, "#fff0a0"), (0.5, GOLD_MID), (1, "#8a5214")])
    face = pic.rad([(0, color), (1, dark)])
    pic.add(
        circle(cx, cy + 4, 46, "#000000", sw=0, opacity=0.3),
        circle(cx, cy, 46, rim, sw=3),
        circle(cx, cy, 36, face, stroke=INK, sw=2.5),
        circle(cx, cy, 31, "none", stroke="#ffffff", sw=1.5, opacity=0.35),
        group(emblem, transform=f"translate({num(cx)},{num(cy)})"),
    )


def broken_chain():
    """Two chain links pulled apart with a spark between: the lost connection."""
    # one link, its open end at x = 0 (the broken side), the closed end to the left
    link = "M0 -7 L-12 -7 Q-20 -7 -20 0 Q-20 7 -12 7 L0 7"
    one = path(link, "none", stroke=INK, sw=8) + path(link, "none", stroke=STEEL, sw=4.5)
    left = group(one, transform="translate(-8,7) rotate(-35)")
    right = group(one, transform="translate(8,-7) rotate(145)")
    spark = path("M0 -8 L2 -2 L8 -1 L3 2 L4 8 L0 4 L-4 8 L-3 2 L-8 -1 L-2 -2 Z", GOLD, stroke=GOLD_DARK, sw=1.3)
    return left + right + spark


def closed_gate():
    """A castle gate shut behind its portcullis, with a padlock: the server is down."""
    arch = "M-18 18 L-18 -4 Q-18 -20 0 -20 Q18 -20 18 -4 L18 18 Z"
    body = path(arch, WOOD_DARK, sw=2.5)
    bars = "".join(path(f"M{x} -16 L{x} 18", "none", stroke=STEEL_DARK, sw=2.4) for x in (-10, -3, 4, 11))
    bars += path("M-17 0 L17 0", "none", stroke=STEEL_DARK, sw=2.4) + path("M-17 10 L17 10", "none",
                                                                            stroke=STEEL_DARK, sw=2.4)
    lock = (
        path("M-5 4 L-5 -1 Q-5 -7 0 -7 Q5 -7 5 -1 L5 4", "none", stroke=INK, sw=2.6)
        + rect(-8, 3, 16, 13, GOLD, stroke=INK, sw=2, r=2)
        + circle(0, 9, 2, INK, sw=0)
    )
    return body + bars + group(lock, transform="translate(0,2)")


def panel(ctx, rel, color, dark, emblem):
    pic = Pic(PANEL_W, PANEL_H)
    panel_frame(pic)
    medallion(pic, color, dark, emblem)
    render(ctx, rel, pic)


# --- buttons ---------------------------------------------------------------------------------------


def dialog_button(ctx, rel_base, light, mid, dark):
    """Normal and pressed pictures of one button; pressed sits lower and darker."""
    for suffix, drop, shade in (("_n", 0, 0), ("_p", 4, 0.18)):
        pic = Pic(BUTTON_W, BUTTON_H)
        rim = pic.lin([(0, "#fff0a0"), (0.5, "#e0a030"), (1, "#8a5214")])
        face = pic.lin([(0, light), (0.55, mid), (1, dark)])
        w, h = BUTTON_W - 12, BUTTON_H - 18
        pic.add(
            rect(6, 12, w, h, "#000000", sw=0, r=22, opacity=0.3),
            group(
                rect(6, 10, w, h, dark, sw=3, r=22)
                + rect(6, 4, w, h, rim, sw=3, r=22)
                + rect(12, 9, w - 12, h - 10, face, stroke=dark, sw=1.5, r=18)
                + rect(22, 12, w - 32, 13, "#ffffff", sw=0, r=6, opacity=0.35)
                + circle(18, 4 + h / 2, 2.5, "#fff6cc", sw=0)
                + circle(BUTTON_W - 18, 4 + h / 2, 2.5, "#fff6cc", sw=0)
                + (rect(6, 4, w, h, "#000000", sw=0, r=22, opacity=shade) if shade else ""),
                transform=f"translate(0,{drop})",
            ),
        )
        render(ctx, rel_base + suffix + ".png", pic)


def build(ctx):
    circle_load(ctx)
    panel(ctx, "ui/loginagain_panel.png", BLUE, BLUE_DARK, broken_chain())
    panel(ctx, "ui/serverStop_panel.png", RED, RED_DARK, closed_gate())
    dialog_button(ctx, "ui/btn_dialog_ok", "#a6ec6e", "#5cbf3c", "#2f7f22")
    dialog_button(ctx, "ui/btn_dialog_cancel", "#ff9a7e", "#e0503c", "#8e2218")
