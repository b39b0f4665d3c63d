"""The pictures of units, heroes and buildings. Every drawing faces left (towards -x):
the battle mirrors the player's units so that they face the enemy.

Each function returns a Part drawn around its joint (see kit.Part). Team parts take
"blue" or "red"; `scale` bakes a larger size into the picture for heroes.
"""

from .kit import (GOLD, LEATHER, METAL, METAL_DARK, OUTLINE, SKIN, SKIN_DARK, TEAMS, WOOD, WOOD_DARK, circle,
                  ellipse, line, path, poly, radial, rect, star_points)

DIR = "action/parts/"


def shade(color, f=0.78):
    c = color.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02x%02x%02x" % (int(r * f), int(g * f), int(b * f))


def tag(scale):
    return "" if scale == 1 else "_x%d" % round(scale * 100)


# ---------------------------------------------------------------- body


def shadow(ps, width=22, scale=1):
    return ps.get(f"{DIR}shadow{width}{tag(scale)}.png", (-width - 2, -7, width + 2, 7),
                  ellipse(0, 0, width, 5, "#000000", stroke=False, extra=' fill-opacity="0.28"'), scale)


def leg(ps, team, back=False, scale=1, pants=None):
    main, dark, _ = TEAMS[team]
    color = pants or dark
    if back:
        color = shade(color)
    boot = "#4a3020" if not back else "#3a2418"
    body = rect(-5, -3, 10, 24, color, rx=3) + path("M -5 21 L 5 21 L 5 32 L -11 32 Q -12 26 -5 26 Z", boot)
    name = f"leg_{team}{'_b' if back else ''}{'_' + pants.strip('#') if pants else ''}"
    return ps.get(f"{DIR}{name}{tag(scale)}.png", (-13, -5, 7, 34), body, scale)


TORSO_STYLES = ("tunic", "armour", "leather", "robe", "robe_white", "robe_brown", "robe_dark", "gold")


def torso(ps, team, style, scale=1):
    main, dark, light = TEAMS[team]
    if style == "tunic":
        body = (path("M -10 3 L 10 3 L 9 -26 Q 0 -31 -9 -26 Z", main) + rect(-10, -5, 20, 5, LEATHER) +
                rect(-2, -5, 4, 5, GOLD) + path("M -6 -27 Q 0 -22 6 -27", "none"))
        box = (-13, -33, 13, 6)
    elif style == "armour":
        body = (path("M -11 3 L 11 3 L 10 -27 Q 0 -32 -10 -27 Z", METAL) + rect(-4.5, -27, 9, 30, main, rx=1) +
                line(-9, -14, 9, -14, METAL_DARK, 1.5) + rect(-11, -5, 22, 5, LEATHER))
        box = (-14, -34, 14, 6)
    elif style == "leather":
        body = (path("M -10 3 L 10 3 L 9 -26 Q 0 -31 -9 -26 Z", LEATHER) +
                path("M -9 -24 L -5 -27 L 10 -4 L 10 0 Z", main) + rect(-10, -5, 20, 5, WOOD_DARK))
        box = (-13, -33, 13, 6)
    elif style == "gold":
        body = (path("M -12 3 L 12 3 L 11 -28 Q 0 -33 -11 -28 Z", GOLD) + rect(-5, -28, 10, 31, main, rx=1) +
                circle(0, -16, 4, light) + rect(-12, -5, 24, 5, dark))
        box = (-15, -35, 15, 6)
    else:
        cloth, trim = {
            "robe": (main, GOLD),
            "robe_white": ("#f3f1ea", main),
            "robe_brown": ("#8c6a45", main),
            "robe_dark": ("#4a3560", main),
        }[style]
        body = (path("M -9 -26 Q 0 -31 9 -26 L 14 31 L -14 31 Z", cloth) + path("M -14 31 L 14 31 L 13.6 26 L -13.6 26 Z",
                                                                                   trim) +
                rect(-10, -6, 20, 5, trim) + path("M -3 -28 L 0 -20 L 3 -28", "none"))
        if style != "robe":
            # a robe of its own colour still wears the side's colour down the front
            body += path("M -6 -27 L -1 -28 L -3 26 L -9 26 Z", trim)
        box = (-16, -33, 16, 34)
    return ps.get(f"{DIR}torso_{style}_{team}{tag(scale)}.png", box, body, scale)


def head(ps, kind="plain", scale=1):
    body = rect(-3, -4, 6, 6, SKIN_DARK, stroke=False) + circle(0, -12, 10, SKIN) + ellipse(3.5, -12, 2, 3, SKIN_DARK)
    body += circle(-5, -13.5, 1.6, OUTLINE, stroke=False) + path("M -9.5 -12 L -12 -9 L -9 -8.5", SKIN)
    if kind == "beard":
        body += path("M -9 -8 Q -8 4 0 6 Q 6 2 8 -6 Q 0 -2 -9 -8 Z", "#e8e8e8")
    elif kind == "stern":
        body += line(-8, -17, -3, -16, OUTLINE, 1.6) + path("M -9 -7 Q -4 -3 1 -6", "none")
    return ps.get(f"{DIR}head_{kind}{tag(scale)}.png", (-14, -24, 12, 3), body, scale)


def arm(ps, team, back=False, robe=None, scale=1, sleeve=None):
    main, dark, _ = TEAMS[team]
    color = sleeve or (robe if robe else main)
    if back:
        color = shade(color)
    skin = SKIN if not back else SKIN_DARK
    if robe:
        body = path("M -5 -3 L 5 -3 L 7.5 15 L -7.5 15 Z", color) + rect(-3.2, 14, 6.4, 5, skin) + circle(0, 21, 4.2, skin)
    else:
        body = rect(-4.5, -3, 9, 13, color, rx=4) + rect(-3.5, 8, 7, 11, skin, rx=3) + circle(0, 21, 4.2, skin)
    name = f"arm_{team}{'_b' if back else ''}{'_r' + robe.strip('#') if robe else ''}"
    name += "_s" + sleeve.strip("#") if sleeve else ""
    return ps.get(f"{DIR}{name}{tag(scale)}.png", (-9, -5, 9, 27), body, scale)


# ---------------------------------------------------------------- headgear


def headgear(ps, kind, team, scale=1):
    main, dark, light = TEAMS[team]
    dome = "M -11 -12 Q -11 -25 0 -25 Q 11 -25 11 -12 Z"
    box = (-16, -40, 20, 2)
    if kind == "helmet":
        body = (path("M 0 -24 Q 9 -34 17 -22 Q 9 -27 3 -21 Z", main) + path(dome, METAL) + rect(-11, -15, 22, 3.5, METAL_DARK) +
                rect(-10.5, -14, 3, 7, METAL_DARK))
    elif kind == "crest":
        body = (path("M -6 -24 Q 2 -42 18 -30 Q 12 -26 14 -18 Q 8 -28 4 -22 Z", main) + path(dome, METAL) +
                rect(-11, -15, 22, 3.5, GOLD) + rect(-10.5, -14, 3, 7, METAL_DARK))
        box = (-16, -44, 21, 2)
    elif kind == "kettle":
        body = path(dome, METAL) + ellipse(0, -15, 16, 3.5, METAL_DARK) + rect(-3, -24.5, 6, 3, main, rx=1)
        box = (-19, -28, 19, -10)
    elif kind == "greathelm":
        body = (path("M -2 -25 Q 8 -38 18 -26 Q 10 -28 6 -23 Z", main) + rect(-11.5, -25, 23, 24, METAL, rx=6) +
                rect(-11.5, -16, 11, 3, OUTLINE, stroke=False) + line(-8, -8, -8, -4, METAL_DARK, 1.5) +
                line(-5, -8, -5, -4, METAL_DARK, 1.5))
    elif kind == "horned":
        body = (path("M -9 -18 Q -20 -22 -18 -36 Q -14 -26 -6 -24 Z", "#efe6cf") +
                path("M 9 -18 Q 20 -22 18 -36 Q 14 -26 6 -24 Z", "#efe6cf") + path(dome, METAL) +
                rect(-11, -15, 22, 3.5, main))
        box = (-22, -40, 22, 2)
    elif kind in ("hood", "hood_white"):
        cloth = main if kind == "hood" else "#f3f1ea"
        trim = dark if kind == "hood" else main
        body = (path("M -11 -12 Q -11 -26 1 -26 Q 13 -26 13 -12 L 13 2 L 4 2 Q 5 -8 2 -12 Q -4 -17 -11 -12 Z", cloth) +
                path("M -11 -12 Q -4 -17 2 -12 Q 5 -8 4 2", "none", extra=f' stroke="{trim}" stroke-width="2.5"'))
    elif kind == "wizard":
        body = (path("M -9 -20 L 9 -20 L 6 -32 Q 4 -46 18 -50 Q 0 -47 -3 -34 Z", main) + ellipse(0, -19, 15, 3.5, dark) +
                poly(star_points(1, -29, 4, 1.8, 5), GOLD))
        box = (-17, -53, 21, -14)
    elif kind == "cap":
        body = (path("M -12 -15 Q -10 -26 2 -25 Q 12 -24 12 -15 Z", main) + rect(-15, -16, 10, 3, dark, rx=1.5) +
                path("M 6 -24 Q 16 -38 20 -34 Q 14 -30 9 -22 Z", "#f3f1ea"))
    elif kind == "headband":
        body = (rect(-10.5, -19, 21, 4.5, main, rx=2) + path("M 10 -18 Q 16 -16 18 -8 L 15 -9 Q 14 -14 10 -15 Z", main))
        box = (-13, -22, 20, -5)
    elif kind == "hair":
        body = path("M -10 -15 Q -10 -25 1 -24 Q 12 -24 11 -11 L 11 -4 Q 7 -9 6 -14 Q -2 -19 -10 -15 Z", "#5a3a22")
        box = (-13, -27, 14, -1)
    elif kind == "goggles":
        body = (path("M -11 -13 Q -11 -25 0 -25 Q 11 -25 11 -13 Z", LEATHER) + rect(-11, -17, 22, 3, dark) +
                circle(-6, -19, 3.2, "#9fd3ff") + circle(1, -19, 3.2, "#9fd3ff"))
    elif kind == "feathers":
        body = (path("M 2 -21 Q 0 -40 8 -44 Q 8 -32 6 -21 Z", "#f3f1ea") + path("M 6 -20 Q 10 -38 18 -40 Q 14 -30 9 -19 Z",
                                                                                    main) +
                rect(-10.5, -19, 21, 4.5, dark, rx=2))
        box = (-13, -47, 21, -12)
    elif kind == "mask":
        body = (path("M 0 -22 Q -2 -40 6 -44 Q 6 -32 4 -22 Z", main) + path("M 6 -22 Q 10 -38 18 -38 Q 12 -30 9 -21 Z", light) +
                path("M -13 -23 L 0 -23 L 0 -2 Q -7 1 -13 -5 Z", WOOD) + rect(-11, -17, 4, 3, OUTLINE, stroke=False) +
                rect(-11, -9, 6, 2, "#f3f1ea", stroke=False) + path("M -13 -23 L 0 -23", "none", extra=f' stroke="{main}" stroke-width="3"'))
        box = (-16, -47, 21, 4)
    elif kind == "deephood":
        body = (path("M -12 -12 Q -12 -28 1 -28 Q 14 -28 14 -12 L 14 4 L -6 4 Q -12 -2 -12 -12 Z", "#3a2a4e") +
                path("M -11 -13 Q -6 -21 1 -16 Q 3 -8 -2 -2 Q -9 -3 -11 -13 Z", "#140e1c") + circle(-7, -12, 1.6, "#c77dff",
                                                                                                   stroke=False) +
                circle(-3, -12, 1.6, "#c77dff", stroke=False) + path("M 13 -10 L 13 4", "none", extra=f' stroke="{main}" stroke-width="3"'))
        box = (-15, -31, 17, 7)
    elif kind == "crown":
        # hair under the crown, as every other head wears something
        body = path("M -10 -15 Q -10 -25 1 -24 Q 12 -24 11 -11 L 11 -4 Q 7 -9 6 -14 Q -2 -19 -10 -15 Z", "#5a3a22")
        body += poly([(-10, -21), (-10, -29), (-5, -24), (0, -31), (5, -24), (10, -29), (10, -21)], GOLD) + circle(0, -24, 1.8, main)
        box = (-13, -34, 13, -1)
    elif kind == "warhelm":
        body = (path("M -4 -24 Q 2 -48 22 -34 Q 14 -30 14 -20 Q 8 -30 4 -22 Z", main) + path(dome, GOLD) +
                rect(-11, -15, 22, 3.5, METAL_DARK) + rect(-10.5, -14, 3, 8, GOLD) +
                path("M 10 -16 Q 20 -20 22 -30 Q 16 -22 10 -20 Z", "#f3f1ea"))
        box = (-14, -50, 25, 2)
    else:
        raise ValueError(kind)
    return ps.get(f"{DIR}hat_{kind}_{team}{tag(scale)}.png", box, body, scale)


# ---------------------------------------------------------------- weapons and gear (drawn pointing up from the grip)


def weapon(ps, kind, team="blue", scale=1):
    main, dark, light = TEAMS[team]
    teamed = False
    if kind == "sword":
        body = (path("M -2.6 -6 L -2.6 -36 L 0 -42 L 2.6 -36 L 2.6 -6 Z", METAL) + rect(-7, -7, 14, 3.5, METAL_DARK, rx=1) +
                rect(-1.8, -3.5, 3.6, 8, LEATHER) + circle(0, 6, 2.5, METAL_DARK))
        box = (-9, -45, 9, 10)
    elif kind == "bigsword":
        body = (path("M -3.5 -8 L -3.5 -52 L 0 -60 L 3.5 -52 L 3.5 -8 Z", METAL) + rect(-10, -9, 20, 4, GOLD, rx=1) +
                rect(-2, -5, 4, 12, LEATHER) + circle(0, 8, 3, GOLD))
        box = (-12, -63, 12, 12)
    elif kind == "spear":
        body = rect(-1.6, -56, 3.2, 78, WOOD) + poly([(0, -71), (-4.5, -56), (4.5, -56)], METAL)
        box = (-7, -74, 7, 24)
    elif kind == "lance":
        body = (rect(-2, -80, 4, 100, WOOD) + poly([(0, -96), (-4, -80), (4, -80)], METAL) +
                path("M -2 -76 L -14 -70 L -2 -64 Z", main) + path("M -7 -6 L 7 -6 L 4 6 L -4 6 Z", METAL_DARK))
        box = (-16, -99, 9, 22)
        teamed = True
    elif kind == "axe":
        body = rect(-1.8, -42, 3.6, 52, WOOD) + path("M -2 -44 L -19 -51 Q -26 -37 -19 -23 L -2 -30 Z", METAL)
        box = (-28, -54, 5, 12)
    elif kind == "halberd":
        body = (rect(-1.5, -62, 3, 84, WOOD) + path("M -1.5 -53 L -15 -59 Q -20 -48 -15 -37 L -1.5 -43 Z", METAL) +
                poly([(0, -75), (-3.2, -62), (3.2, -62)], METAL) + path("M 1.5 -52 L 8 -47 L 1.5 -45 Z", METAL_DARK))
        box = (-22, -78, 11, 24)
    elif kind == "glaive":
        body = (rect(-2, -66, 4, 90, WOOD_DARK) + path("M -2 -64 Q -16 -80 -4 -98 Q 0 -82 2 -64 Z", METAL) +
                rect(-4, -66, 8, 4, GOLD))
        box = (-17, -101, 6, 26)
    elif kind == "hammer":
        body = rect(-2, -50, 4, 66, WOOD_DARK) + rect(-16, -62, 32, 18, METAL_DARK, rx=3) + rect(-16, -56, 32, 5, GOLD)
        box = (-19, -65, 19, 18)
    elif kind == "shield":
        body = (rect(-25, -27, 25, 50, main, rx=5) + rect(-22, -24, 19, 44, "none", rx=3,
                                                         extra=f' stroke="{light}" stroke-width="2"') +
                circle(-12.5, -2, 6, GOLD) + line(-12.5, -22, -12.5, 18, dark, 2))
        box = (-27, -29, 3, 25)
        teamed = True
    elif kind == "bow":
        body = (path("M 2 -28 Q -18 0 2 28", "none", extra=f' stroke="{WOOD_DARK}" stroke-width="4.5"') +
                path("M 2 -28 Q -18 0 2 28", "none", extra=f' stroke="{WOOD}" stroke-width="2.4"') +
                line(2, -28, 2, 28, "#efe6cf", 1) + rect(-8.5, -4, 5, 8, LEATHER, rx=1))
        box = (-15, -31, 5, 31)
    elif kind == "longbow":
        body = (path("M 3 -40 Q -22 0 3 40", "none", extra=f' stroke="{WOOD_DARK}" stroke-width="5"') +
                path("M 3 -40 Q -22 0 3 40", "none", extra=f' stroke="{GOLD}" stroke-width="2.6"') +
                line(3, -40, 3, 40, "#efe6cf", 1) + rect(-10, -5, 6, 10, LEATHER, rx=1))
        box = (-17, -43, 6, 43)
    elif kind == "arrow":
        body = (line(0, 0, -34, 0, WOOD_DARK, 2.4) + poly([(-41, 0), (-33, -3.5), (-33, 3.5)], METAL) +
                path("M 0 0 L 5 -4 L 8 -4 L 4 0 L 8 4 L 5 4 Z", main))
        box = (-43, -6, 10, 6)
        teamed = True
    elif kind == "crossbow":
        body = (path("M -27 -14 Q -33 0 -27 14", "none", extra=f' stroke="{METAL_DARK}" stroke-width="3.5"') +
                line(-27, -14, -22, 0, "#efe6cf", 1) + line(-27, 14, -22, 0, "#efe6cf", 1) +
                rect(-30, -3, 36, 6, WOOD, rx=2) + rect(-4, 2, 5, 9, WOOD_DARK, rx=1))
        box = (-34, -17, 8, 17)
    elif kind == "bolt":
        body = line(0, 0, -22, 0, WOOD_DARK, 2.4) + poly([(-28, 0), (-21, -3.5), (-21, 3.5)], METAL)
        box = (-30, -5, 3, 5)
    elif kind == "javelin":
        body = rect(-1.2, -40, 2.4, 56, WOOD) + poly([(0, -51), (-3.2, -40), (3.2, -40)], METAL)
        box = (-5, -53, 5, 18)
    elif kind == "sling":
        body = path("M 0 0 L -4 19 M 0 0 L 4 19", "none", extra=f' stroke="{LEATHER}" stroke-width="1.8"') + ellipse(0, 21, 5.5, 3.5, LEATHER) + circle(0, 19.5, 3.6, "#9aa0a6")
        box = (-8, -3, 8, 27)
    elif kind == "sling_empty":
        body = path("M 0 0 Q -6 12 -2 22 M 0 0 Q 5 10 3 20", "none", extra=f' stroke="{LEATHER}" stroke-width="1.8"')
        box = (-8, -3, 7, 25)
    elif kind == "bomb":
        body = (circle(0, -8, 7.5, "#2b2c36") + circle(-2.5, -10.5, 2, "#6b6f80", stroke=False) +
                path("M 3 -14 Q 6 -19 10 -18", "none") + poly(star_points(10, -19, 4.5, 1.8, 5), "#ffd23f"))
        box = (-10, -25, 15, 1)
    elif kind == "firestaff":
        body = (rect(-1.6, -46, 3.2, 66, WOOD_DARK) + path("M -6 -44 Q 0 -58 6 -44 Q 3 -50 0 -46 Q -3 -50 -6 -44 Z",
                                                            GOLD))
        box = (-9, -60, 9, 22)
    elif kind == "leafstaff":
        body = (rect(-1.6, -44, 3.2, 64, WOOD) + path("M 0 -44 Q -14 -52 -8 -66 Q 6 -60 0 -44 Z", "#6cc46a") +
                rect(-8.5, -58, 7, 2.4, "#ffffff", stroke=False) + rect(-6.2, -61, 2.4, 8, "#ffffff", stroke=False))
        box = (-16, -69, 6, 22)
    elif kind == "sagestaff":
        body = (path("M -1.8 22 L -1.8 -52 Q -10 -58 -6 -68 Q 4 -72 8 -62 Q 10 -54 1.8 -50 L 1.8 22 Z", WOOD_DARK) +
                circle(0, -61, 4.5, light))
        box = (-12, -74, 12, 24)
        teamed = True
    elif kind == "drumstick":
        body = rect(-1.3, -18, 2.6, 22, WOOD) + circle(0, -19, 3, "#efe6cf")
        box = (-5, -24, 5, 6)
    elif kind == "totem":
        body = (rect(-1.8, -44, 3.6, 64, WOOD) + rect(-7, -60, 14, 18, WOOD_DARK, rx=2) + rect(-5, -55, 3, 3, main, stroke=False) +
                rect(2, -55, 3, 3, main, stroke=False) + rect(-4, -48, 8, 2, "#f3f1ea", stroke=False) +
                path("M 7 -58 Q 16 -60 18 -50 Q 12 -54 7 -52 Z", main) + path("M -7 -58 Q -16 -60 -18 -50 Q -12 -54 -7 -52 Z", light))
        box = (-20, -63, 20, 22)
        teamed = True
    elif kind == "quiver":
        body = (line(-3, -14, -6, -22, WOOD_DARK, 1.6) + line(1, -14, 0, -23, WOOD_DARK, 1.6) +
                path("M -8 -22 L -5 -26 L -3 -21 Z", main) + path("M -2 -23 L 1 -27 L 3 -22 Z", main) +
                rect(-6, -14, 11, 28, LEATHER, rx=3) + rect(-6, -8, 11, 3, main, stroke=False))
        box = (-10, -29, 8, 16)
        teamed = True
    elif kind == "javelins":
        body = (rect(-6, -8, 11, 20, LEATHER, rx=3) + line(-3, -8, -5, -30, WOOD, 2) + line(1, -8, 1, -32, WOOD, 2) +
                poly([(-5.5, -35), (-7.5, -29), (-3.5, -29)], METAL) + poly([(1, -37), (-1, -31), (3, -31)], METAL))
        box = (-10, -40, 8, 14)
    elif kind == "bombbag":
        body = path("M -7 -6 L 7 -6 L 8 8 Q 0 12 -8 8 Z", LEATHER) + circle(-2, -8, 4, "#2b2c36") + circle(4, -7, 3.5, "#2b2c36")
        box = (-10, -14, 10, 13)
    elif kind == "drum":
        body = (rect(-12, -9, 24, 18, main) + ellipse(0, -9, 12, 3.5, "#efe6cf") + ellipse(0, 9, 12, 3.5, dark) +
                path("M -12 -6 L -6 6 L 0 -6 L 6 6 L 12 -6", "none", extra=f' stroke="{GOLD}" stroke-width="1.6"'))
        box = (-14, -14, 14, 14)
        teamed = True
    elif kind == "cape":
        body = path("M -8 0 Q 6 -4 14 2 Q 22 24 20 42 Q 8 38 0 42 Q -2 20 -8 0 Z", main) + path("M -8 0 Q 6 -4 14 2", "none",
                                                                                         extra=f' stroke="{GOLD}" stroke-width="3"')
        box = (-10, -6, 23, 45)
        teamed = True
    else:
        raise ValueError(kind)
    name = f"wpn_{kind}_{team}" if teamed else f"wpn_{kind}"
    return ps.get(f"{DIR}{name}{tag(scale)}.png", box, body, scale)


def orb(ps, kind, scale=1):
    colors = {"fire": ("#fff3b0", "#ff7a1a"), "dark": ("#f2d9ff", "#8a2be2"), "holy": ("#ffffff", "#7ee787"),
              "gold": ("#fffbe0", "#f2c440")}
    inner, outer = colors[kind]
    body = radial(f"g{kind}", inner, outer, 1, 0) + circle(0, 0, 13, f"url(#g{kind})", stroke=False) + circle(
        0, 0, 5, inner, stroke=False)
    return ps.get(f"{DIR}orb_{kind}{tag(scale)}.png", (-14, -14, 14, 14), body, scale)


def skill_burst(ps):
    """The flash of a hero's skill: a gold starburst around a white-hot core."""
    body = (radial("gburst", "#ffffff", "#ffc62a", 1, 0) + circle(0, 0, 50, "url(#gburst)", stroke=False) +
            poly(star_points(0, 0, 48, 17, 12), "#ffd84a", stroke=False, extra=' fill-opacity="0.85"') +
            poly(star_points(0, 0, 34, 12, 12, turn=-75), "#fff6c8", stroke=False) +
            circle(0, 0, 13, "#ffffff", stroke=False))
    return ps.get(f"{DIR}skill_burst.png", (-52, -52, 52, 52), body)


# ---------------------------------------------------------------- mounts and machines

HORSE = "#8b5a2b"
HORSE_DARK = "#6a4020"


def horse_body(ps, team, armoured=False, scale=1, color=HORSE):
    main, dark, light = TEAMS[team]
    body = ellipse(0, 0, 34, 15, color)
    if armoured:
        body += path("M -30 -8 Q -34 8 -24 14 L 24 14 Q 34 8 30 -8 Q 0 -18 -30 -8 Z", METAL) + rect(-16, -14, 30, 22, main, rx=3)
        body += line(-30, 6, 30, 6, METAL_DARK, 1.5)
    else:
        body += rect(-14, -14, 26, 20, main, rx=3) + path("M -14 3 L 12 3", "none", extra=f' stroke="{light}" stroke-width="2.5"')
    body += path("M -8 -15 Q 0 -20 8 -15 L 8 -12 L -8 -12 Z", LEATHER)
    name = f"horse_body_{team}{'_a' if armoured else ''}{'_' + color.strip('#') if color != HORSE else ''}"
    return ps.get(f"{DIR}{name}{tag(scale)}.png", (-37, -22, 37, 18), body, scale)


def horse_neck(ps, armoured=False, team="blue", scale=1, color=HORSE):
    body = (path("M 8 6 L -2 -6 L -14 -28 L -29 -31 L -34 -22 L -21 -16 L -8 8 Z", color) +
            path("M -2 -6 L -14 -28 L -10 -31 Q 0 -18 6 -4 Z", HORSE_DARK) + circle(-21, -25, 1.6, OUTLINE, stroke=False) +
            path("M -15 -29 L -12 -36 L -10 -29 Z", color))
    if armoured:
        body += path("M -34 -22 L -29 -31 L -18 -29 L -20 -20 Z", METAL) + path("M -14 -26 L -20 -38 L -10 -30 Z", TEAMS[team][0])
    name = f"horse_neck{'_a_' + team if armoured else ''}{'_' + color.strip('#') if color != HORSE else ''}"
    return ps.get(f"{DIR}{name}{tag(scale)}.png", (-37, -40, 11, 11), body, scale)


def horse_leg(ps, back=False, scale=1, color=HORSE):
    c = color if not back else shade(color, 0.8)
    body = rect(-3.8, -3, 7.6, 25, c, rx=3) + rect(-4.4, 21, 8.8, 7, "#2e2a28", rx=1.5)
    name = f"horse_leg{'_b' if back else ''}{'_' + color.strip('#') if color != HORSE else ''}"
    return ps.get(f"{DIR}{name}{tag(scale)}.png", (-7, -5, 7, 30), body, scale)


def horse_tail(ps, scale=1):
    return ps.get(f"{DIR}horse_tail{tag(scale)}.png", (-4, -4, 18, 27),
                  path("M 0 0 Q 13 3 15 23 Q 6 15 -2 6 Z", HORSE_DARK), scale)


def wheel(ps, r=11, scale=1):
    body = circle(0, 0, r, WOOD) + circle(0, 0, r - 3.5, "none", extra=f' stroke="{WOOD_DARK}" stroke-width="1.5"')
    for a in (0, 60, 120):
        body += f'<g transform="rotate({a})">' + line(-r + 3, 0, r - 3, 0, WOOD_DARK, 2) + "</g>"
    body += circle(0, 0, 2.8, METAL_DARK)
    return ps.get(f"{DIR}wheel{r}{tag(scale)}.png", (-r - 2, -r - 2, r + 2, r + 2), body, scale)


def machine(ps, kind, team):
    main, dark, light = TEAMS[team]
    if kind == "catapult_frame":
        body = (rect(-42, -8, 84, 10, WOOD, rx=2) + poly([(-16, -8), (-4, -44), (4, -44), (16, -8)], "none",
                                                        extra=f' stroke="{WOOD_DARK}" stroke-width="5"') +
                rect(-6, -48, 12, 8, WOOD_DARK, rx=2) + rect(24, -30, 4, 24, WOOD_DARK) +
                path("M 28 -30 L 42 -26 L 28 -20 Z", main) + rect(-36, -6, 14, 6, main, stroke=False))
        box = (-45, -52, 45, 5)
    elif kind == "catapult_arm":
        body = (rect(-3, -56, 6, 62, WOOD, rx=2) + path("M -10 -58 Q 0 -48 10 -58 L 8 -64 L -8 -64 Z", WOOD_DARK) +
                circle(0, 0, 4, METAL_DARK))
        box = (-12, -66, 12, 7)
    elif kind == "stone":
        body = circle(0, 0, 7, "#8f969e") + circle(-2, -2, 2.2, "#b8bec4", stroke=False)
        box = (-9, -9, 9, 9)
    elif kind == "ballista_frame":
        body = (rect(-40, -8, 80, 10, WOOD, rx=2) + poly([(-6, -8), (0, -30), (6, -8)], WOOD_DARK) +
                rect(14, -22, 22, 16, main, rx=3) + circle(25, -14, 4, GOLD) + rect(-36, -6, 12, 6, dark, stroke=False))
        box = (-43, -33, 43, 5)
    elif kind == "ballista_bow":
        body = (rect(-40, -4, 52, 8, WOOD_DARK, rx=2) + path("M -34 -24 Q -44 0 -34 24", "none",
                                                              extra=f' stroke="{METAL_DARK}" stroke-width="5"') +
                line(-34, -24, -26, 0, "#efe6cf", 1.2) + line(-34, 24, -26, 0, "#efe6cf", 1.2) + rect(-10, -6, 8, 12, main, rx=1))
        box = (-46, -27, 15, 27)
    elif kind == "ballista_bolt":
        body = (line(0, 0, -40, 0, WOOD_DARK, 3.5) + poly([(-50, 0), (-38, -5), (-38, 5)], METAL) +
                path("M 0 0 L 6 -5 L 9 -5 L 5 0 L 9 5 L 6 5 Z", main))
        box = (-52, -7, 11, 7)
    else:
        raise ValueError(kind)
    return ps.get(f"{DIR}{kind}_{team}.png", box, body)


ELEPHANT = "#9aa1ab"


def elephant(ps, piece, team, scale=1):
    main, dark, light = TEAMS[team]
    if piece == "body":
        body = (ellipse(0, 0, 52, 30, ELEPHANT) + path("M -30 -26 L 30 -26 L 36 10 L -36 10 Z", main) +
                path("M -36 10 L 36 10", "none", extra=f' stroke="{GOLD}" stroke-width="4"') +
                rect(-26, -44, 52, 20, WOOD, rx=4) + rect(-26, -44, 52, 5, GOLD) +
                poly([(-20, -44), (-20, -58), (20, -58), (20, -44)], "none", extra=f' stroke="{WOOD_DARK}" stroke-width="3"') +
                path("M -24 -58 Q 0 -74 24 -58 Z", main))
        box = (-55, -76, 55, 33)
    elif piece == "head":
        body = (path("M 8 -20 Q -10 -34 -24 -18 Q -30 -4 -26 12 Q -30 30 -38 40 Q -40 46 -34 46 Q -22 34 -16 16 Q -8 18 6 10 Z",
                     ELEPHANT) + circle(-14, -12, 2, OUTLINE, stroke=False) +
                path("M -22 8 Q -34 10 -40 2 Q -34 12 -22 14 Z", "#f6f1e4") + path("M -10 -30 L 4 -24 L 4 -14 L -10 -22 Z", main))
        box = (-43, -36, 10, 49)
    elif piece == "ear":
        body = path("M 0 -14 Q 22 -22 22 2 Q 20 22 2 16 Q 6 2 0 -14 Z", "#868d97")
        box = (-3, -22, 25, 20)
    elif piece == "leg":
        body = rect(-8, -4, 16, 38, ELEPHANT, rx=5) + rect(-9, 30, 18, 6, "#d9d4c8", rx=2)
        box = (-11, -6, 11, 38)
    elif piece == "leg_b":
        body = rect(-8, -4, 16, 38, shade(ELEPHANT, 0.82), rx=5) + rect(-9, 30, 18, 6, "#b8b3a8", rx=2)
        box = (-11, -6, 11, 38)
    elif piece == "tail":
        body = path("M 0 0 Q 8 8 6 22 L 3 22 Q 4 10 -2 4 Z", shade(ELEPHANT, 0.8))
        box = (-4, -2, 10, 25)
    else:
        raise ValueError(piece)
    return ps.get(f"{DIR}elephant_{piece}_{team}{tag(scale)}.png", box, body, scale)
