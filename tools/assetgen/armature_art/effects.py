"""Hit effects (ActTx/daji*), lasting effects on units (bd/bd*), the tutorial guides,
the city's battle banner and the army list's selection mark."""

import math

from .kit import GOLD, METAL, OUTLINE, Rig, circle, ellipse, line, path, poly, radial, rect, star_points

# daji n -> (look, main colour, accent colour)
HITS = {
    1: ("slash", "#ffffff", "#ffd966"),
    2: ("pierce", "#fff6c8", "#ffb84d"),
    3: ("ring", "#dfe7f0", "#9fb3c8"),
    4: ("slash", "#ffb347", "#ff6a00"),
    5: ("slash", "#d6ecff", "#6fb7ff"),
    6: ("spark", "#fff2a8", "#ffc400"),
    7: ("spark", "#ffd08a", "#ff7b00"),
    8: ("pierce", "#f2f2f2", "#b0c4de"),
    9: ("smoke", "#c8c0b4", "#8f8677"),
    10: ("blast", "#fff1a8", "#ff5a1f"),
    11: ("slash", "#ffe9e0", "#ff8a65"),
    12: ("pierce", "#ffffff", "#ffd54f"),
    13: ("spark", "#e8ffd0", "#8bd346"),
    14: ("blast", "#f0d6ff", "#8a2be2"),
    15: ("pierce", "#e0f0ff", "#64b5f6"),
    16: ("blast", "#fff3b0", "#ff3d00"),
    17: ("sparkle", "#f4fff0", "#4cd964"),
}

# bd n -> (what it shows, loops)
BUFFS = {
    1: ("heal", True),
    2: ("attack_up", True),
    3: ("armour_up", True),
    4: ("knockback", False),
    5: ("haste", True),
    6: ("poison", True),
    7: ("invincible", False),
    8: ("burn", True),
    9: ("freeze", True),
    10: ("stun", True),
    11: ("rage", True),
    12: ("quick", True),
    13: ("cleanse", True),
    14: ("slow", True),
}


def glow(ps, folder, name, color, r=40):
    return ps.get(f"{folder}glow_{name}.png", (-r, -r, r, r),
                  radial("g", "#ffffff", color, 0.95, 0) + circle(0, 0, r, "url(#g)", stroke=False))


def four_star(ps, folder, color, r=10):
    pts = star_points(0, 0, r, r * 0.28, 4)
    return ps.get(f"{folder}star4_{color.strip('#')}_{r}.png", (-r - 2, -r - 2, r + 2, r + 2),
                  poly(pts, color, stroke=False) + circle(0, 0, r * 0.25, "#ffffff", stroke=False))


# ---------------------------------------------------------------- hit effects


def hit_part(ps, n):
    look, main, accent = HITS[n]
    folder = "ActTx/parts/"
    if look == "slash":
        body = (path("M -44 30 Q 30 24 40 -40 Q 8 8 -44 30 Z", accent, stroke=False) +
                path("M -38 27 Q 24 20 35 -34 Q 8 10 -38 27 Z", main, stroke=False))
        box = (-46, -42, 42, 32)
    elif look == "pierce":
        body = "".join(line(-44 + i * 3, y, 30 - i * 6, y, accent if i % 2 else main, 5 - i)
                       for i, y in enumerate((0, -10, 10, -18, 18))) + poly([(-48, 0), (-30, -7), (-30, 7)], main,
                                                                            stroke=False)
        box = (-50, -22, 32, 22)
    elif look == "ring":
        body = (circle(0, 0, 30, "none", extra=f' stroke="{accent}" stroke-width="8"') +
                circle(0, 0, 30, "none", extra=f' stroke="{main}" stroke-width="3"'))
        box = (-36, -36, 36, 36)
    elif look == "spark":
        body = poly(star_points(0, 0, 34, 9, 8), accent, stroke=False) + poly(star_points(0, 0, 22, 7, 8, -67.5), main,
                                                                              stroke=False)
        box = (-36, -36, 36, 36)
    elif look == "smoke":
        body = "".join(circle(x, y, r, c, stroke=False)
                       for x, y, r, c in ((-14, 6, 16, accent), (12, 8, 14, accent), (0, -8, 18, main),
                                          (-20, -4, 11, main), (18, -6, 12, main)))
        box = (-34, -28, 32, 26)
    elif look == "blast":
        body = (poly(star_points(0, 0, 40, 18, 12), accent, stroke=False) + poly(star_points(0, 0, 28, 14, 12, -75), main,
                                                                                 stroke=False) +
                circle(0, 0, 10, "#ffffff", stroke=False))
        box = (-42, -42, 42, 42)
    else:  # sparkle
        body = "".join(poly(star_points(x, y, r, r * 0.3, 4), main if i % 2 else accent, stroke=False)
                       for i, (x, y, r) in enumerate(((0, 0, 20), (-22, -14, 10), (20, -18, 12), (-16, 18, 9),
                                                      (22, 14, 8))))
        box = (-34, -32, 34, 30)
    return ps.get(f"{folder}hit{n}.png", box, body)


def build_hit(ps, n):
    look, main, accent = HITS[n]
    rig = Rig(f"daji{n}", (120, 120), [0.5, 0.5])
    rig.bone("glow", "", 0, glow(ps, "ActTx/parts/", f"hit{n}", accent, 34), opacity=0)
    rig.bone("fx", "", 1, hit_part(ps, n))
    m = rig.movement("use", 12 if look not in ("smoke", "blast") else 16, False)
    d = m.duration
    m.keys("glow", [0, 2, d], opacity=[0, 230, 0], scaleX=[0.5, 1.2, 1.6], scaleY=[0.5, 1.2, 1.6])
    if look == "slash":
        m.keys("fx", [0, 3, d], scaleX=[0.4, 1.1, 1.25], scaleY=[0.4, 1.1, 1.25], rotation=[-25, 0, 8],
               opacity=[255, 255, 0])
    elif look == "pierce":
        m.keys("fx", [0, 3, d], scaleX=[0.3, 1.1, 1.4], scaleY=[0.8, 1, 0.6], x=[14, 0, -10], opacity=[255, 255, 0])
    elif look == "ring":
        m.keys("fx", [0, d], scaleX=[0.3, 1.6], scaleY=[0.3, 1.6], opacity=[255, 0])
    elif look in ("spark", "sparkle"):
        m.keys("fx", [0, 3, d], scaleX=[0.3, 1.15, 0.7], scaleY=[0.3, 1.15, 0.7], rotation=[0, 20, 45],
               opacity=[255, 255, 0])
    elif look == "smoke":
        m.keys("fx", [0, 4, d], scaleX=[0.4, 1, 1.4], scaleY=[0.4, 1, 1.3], y=[0, 6, 18], opacity=[230, 230, 0])
    else:
        m.keys("fx", [0, 3, 6, d], scaleX=[0.3, 1.2, 1.1, 1.5], scaleY=[0.3, 1.2, 1.1, 1.5], rotation=[0, 10, 14, 20],
               opacity=[255, 255, 240, 0])
    return rig


# ---------------------------------------------------------------- lasting effects on a unit


def buff_parts(ps, kind):
    folder = "bd/parts/"
    g = lambda name, box, body: ps.get(f"{folder}{kind}_{name}.png", box, body)
    if kind == "heal":
        cross = g("cross", (-13, -13, 13, 13), path("M -4 -11 L 4 -11 L 4 -4 L 11 -4 L 11 4 L 4 4 L 4 11 L -4 11 L -4 4 "
                                                     "L -11 4 L -11 -4 L -4 -4 Z", "#5de36b"))
        return [cross, glow(ps, folder, "heal", "#5de36b", 46)]
    if kind == "attack_up":
        arrow = g("arrow", (-10, -14, 10, 14), poly([(0, -13), (9, -2), (3.5, -2), (3.5, 12), (-3.5, 12), (-3.5, -2),
                                                    (-9, -2)], "#ff5a36"))
        return [arrow, glow(ps, folder, "attack_up", "#ff5a36", 46)]
    if kind == "armour_up":
        bubble = g("bubble", (-44, -50, 44, 50),
                   ellipse(0, 0, 42, 48, "#6fb7ff", stroke=False, extra=' fill-opacity="0.22"') +
                   ellipse(0, 0, 42, 48, "none", extra=' stroke="#9fd0ff" stroke-width="3"') +
                   path("M -26 -30 Q -14 -42 2 -44", "none", extra=' stroke="#ffffff" stroke-width="4"'))
        shield = g("shield", (-10, -12, 10, 12), path("M -8 -10 L 8 -10 L 8 0 Q 6 8 0 11 Q -6 8 -8 0 Z", "#4a90e2"))
        return [bubble, shield]
    if kind == "knockback":
        dust = g("dust", (-22, -14, 22, 14), "".join(circle(x, y, r, "#cbbfa8", stroke=False) for x, y, r in
                                                    ((-10, 4, 10), (6, 2, 12), (16, 6, 7), (-2, -6, 8))))
        return [dust]
    if kind == "haste":
        streak = g("streak", (-30, -3, 30, 3), rect(-28, -1.5, 56, 3, "#e8f6ff", rx=1.5, stroke=False))
        return [streak, glow(ps, folder, "haste", "#bfe6ff", 40)]
    if kind == "poison":
        bubble = g("bubble", (-7, -7, 7, 7), circle(0, 0, 5.5, "#8bd346") + circle(-2, -2, 1.6, "#e8ffd0", stroke=False))
        return [bubble, glow(ps, folder, "poison", "#6abf2e", 44)]
    if kind == "invincible":
        burst = g("burst", (-48, -48, 48, 48), poly(star_points(0, 0, 46, 22, 16), GOLD, stroke=False,
                                                    extra=' fill-opacity="0.85"'))
        return [burst, glow(ps, folder, "invincible", GOLD, 50)]
    if kind == "burn":
        flame = g("flame", (-12, -30, 12, 4), path("M 0 -28 Q 12 -12 8 -2 Q 4 4 0 3 Q -4 4 -8 -2 Q -12 -12 0 -28 Z", "#ff7a1a") +
                  path("M 0 -16 Q 6 -8 4 -2 Q 0 2 -4 -2 Q -6 -8 0 -16 Z", "#ffe066", stroke=False))
        return [flame, glow(ps, folder, "burn", "#ff5a1f", 44)]
    if kind == "freeze":
        crystal = g("crystal", (-30, -46, 30, 46), poly([(0, -44), (26, -14), (20, 40), (-20, 40), (-26, -14)], "#bfe9ff",
                                                         extra=' fill-opacity="0.55"') +
                    line(0, -44, 0, 40, "#ffffff", 2) + line(-26, -14, 20, 40, "#ffffff", 1.5))
        flake = four_star(ps, folder, "#e6f7ff", 8)
        return [crystal, flake]
    if kind == "stun":
        star = g("star", (-13, -13, 13, 13), poly(star_points(0, 0, 12, 5, 5), "#ffe14d"))
        return [star]
    if kind == "rage":
        aura = g("aura", (-44, -52, 44, 52),
                 path("M 0 -50 Q 18 -30 30 -36 Q 28 -10 42 0 Q 30 20 36 46 L -36 46 Q -30 20 -42 0 Q -28 -10 -30 -36 Q -18 -30 0 -50 Z",
                      "#ff3b30", stroke=False, extra=' fill-opacity="0.35"'))
        return [aura, glow(ps, folder, "rage", "#ff3b30", 44)]
    if kind == "quick":
        bolt = g("bolt", (-8, -16, 8, 16), poly([(3, -15), (-6, 2), (0, 2), (-3, 15), (6, -3), (0, -3)], "#ffe14d"))
        return [bolt, glow(ps, folder, "quick", "#ffe14d", 40)]
    if kind == "cleanse":
        return [four_star(ps, folder, "#ffffff", 9), glow(ps, folder, "cleanse", "#e8f4ff", 42)]
    if kind == "slow":
        swirl = g("swirl", (-40, -14, 40, 14),
                  ellipse(0, 0, 38, 12, "none", extra=' stroke="#9b59d0" stroke-width="4"') +
                  ellipse(0, 0, 24, 7, "none", extra=' stroke="#c39bd3" stroke-width="3"'))
        return [swirl, glow(ps, folder, "slow", "#9b59d0", 40)]
    raise ValueError(kind)


def build_buff(ps, n):
    kind, loops = BUFFS[n]
    rig = Rig(f"bd{n}", (100, 100), [0, 0])
    parts = buff_parts(ps, kind)
    m = None
    if kind in ("heal", "attack_up", "poison", "cleanse", "quick"):
        piece, halo = parts
        rig.bone("halo", "", 0, halo, 50, 45, opacity=0)
        offsets = ((-22, 0), (18, 8), (-2, 14), (26, -6))
        for i, (x, y) in enumerate(offsets):
            rig.bone(f"p{i}", "", 2, piece, 50 + x, 20 + y, opacity=0)
        m = rig.movement("use", 32, loops)
        m.keys("halo", [0, 8, 24, 32], opacity=[0, 170, 170, 0], scaleX=[0.8, 1, 1.05, 1.1], scaleY=[0.8, 1, 1.05, 1.1])
        for i in range(len(offsets)):
            start = i * 4
            m.keys(f"p{i}", [start, start + 4, start + 16], y=[0, 14, 50], opacity=[0, 255, 0],
                   scaleX=[0.6, 1, 0.8], scaleY=[0.6, 1, 0.8])
    elif kind == "armour_up":
        bubble, shield = parts
        rig.bone("bubble", "", 0, bubble, 50, 48)
        rig.bone("shield", "", 2, shield, 78, 84)
        m = rig.movement("use", 30, loops)
        m.keys("bubble", [0, 15, 30], scaleX=[1, 1.05, 1], scaleY=[1, 1.04, 1], opacity=[200, 255, 200])
        m.keys("shield", [0, 15, 30], y=[0, 4, 0])
    elif kind == "knockback":
        (dust,) = parts
        for i, (x, y) in enumerate(((40, 8), (56, 12), (30, 16))):
            rig.bone(f"d{i}", "", 1, dust, x, y, opacity=0)
        m = rig.movement("use", 16, loops)
        for i in range(3):
            m.keys(f"d{i}", [0, 2 + i, 16], x=[0, 6, 40 + 8 * i], y=[0, 2, 8], scaleX=[0.5, 0.9, 1.4],
                   scaleY=[0.5, 0.9, 1.3], opacity=[0, 230, 0])
    elif kind == "haste":
        streak, halo = parts
        rig.bone("halo", "", 0, halo, 50, 45, opacity=90)
        for i, y in enumerate((20, 44, 68)):
            rig.bone(f"s{i}", "", 2, streak, 70, y, opacity=0)
        m = rig.movement("use", 18, loops)
        for i in range(3):
            start = i * 4
            m.keys(f"s{i}", [start, start + 3, start + 10], x=[-30, -10, 40], opacity=[0, 230, 0])
        m.keys("halo", [0, 9, 18], opacity=[90, 150, 90])
    elif kind == "invincible":
        burst, halo = parts
        rig.bone("halo", "", 0, halo, 50, 50)
        rig.bone("burst", "", 1, burst, 50, 50)
        m = rig.movement("use", 18, loops)
        m.keys("burst", [0, 5, 18], scaleX=[0.2, 1.1, 1.4], scaleY=[0.2, 1.1, 1.4], rotation=[0, 20, 45],
               opacity=[255, 255, 0])
        m.keys("halo", [0, 5, 18], scaleX=[0.3, 1.2, 1.3], scaleY=[0.3, 1.2, 1.3], opacity=[255, 220, 0])
    elif kind == "burn":
        flame, halo = parts
        rig.bone("halo", "", 0, halo, 50, 40, opacity=120)
        for i, x in enumerate((30, 50, 70)):
            rig.bone(f"f{i}", "", 2, flame, x, 12 + (i % 2) * 10)
        m = rig.movement("use", 12, loops)
        for i in range(3):
            a, b = (1, 1.25) if i % 2 else (1.2, 0.95)
            m.keys(f"f{i}", [0, 6, 12], scaleY=[a, b, a], scaleX=[1, 0.9, 1], rotation=[-4, 5, -4])
        m.keys("halo", [0, 6, 12], opacity=[120, 170, 120])
    elif kind == "freeze":
        crystal, flake = parts
        rig.bone("crystal", "", 3, crystal, 50, 48, opacity=220)
        for i, (x, y) in enumerate(((24, 80), (78, 66), (60, 20))):
            rig.bone(f"k{i}", "", 4, flake, x, y)
        m = rig.movement("use", 36, loops)
        m.keys("crystal", [0, 18, 36], opacity=[200, 235, 200])
        for i in range(3):
            m.keys(f"k{i}", [0, 18, 36], rotation=[0, 90 * (1 + i), 180 * (1 + i)],
                   scaleX=[1, 1.3, 1], scaleY=[1, 1.3, 1])
    elif kind == "stun":
        (star,) = parts
        # Three stars circling above the head on a flat ellipse.
        m = rig.movement("use", 24, loops)
        frames = list(range(0, 25, 3))
        for i in range(3):
            rig.bone(f"st{i}", "", 5, star, 50, 96)
            angles = [math.radians(i * 120 + f * 15) for f in frames]
            m.keys(f"st{i}", frames, x=[28 * math.cos(a) for a in angles], y=[9 * math.sin(a) for a in angles],
                   scaleX=[0.85 + 0.15 * math.sin(a) for a in angles], scaleY=[0.85 + 0.15 * math.sin(a) for a in angles])
    elif kind == "rage":
        aura, halo = parts
        rig.bone("aura", "", -1, aura, 50, 48)
        rig.bone("halo", "", 0, halo, 50, 48, opacity=100)
        m = rig.movement("use", 20, loops)
        m.keys("aura", [0, 10, 20], scaleX=[1, 1.08, 1], scaleY=[1, 1.1, 1], opacity=[180, 255, 180])
        m.keys("halo", [0, 10, 20], opacity=[100, 170, 100])
    elif kind == "slow":
        swirl, halo = parts
        rig.bone("halo", "", 0, halo, 50, 14, scaleY=0.4, opacity=140)
        rig.bone("swirl", "", 1, swirl, 50, 10)
        m = rig.movement("use", 30, loops)
        m.keys("swirl", [0, 15, 30], scaleX=[1, 0.85, 1], rotation=[0, 6, 0], opacity=[255, 180, 255])
        m.keys("halo", [0, 15, 30], opacity=[140, 200, 140])
    return rig


# ---------------------------------------------------------------- interface animations


def hand_part(ps):
    # A pointing hand whose fingertip is the joint; the hand hangs down and to the right.
    skin, shade_ = "#fbe0c4", "#e2b48a"
    body = (path("M -4 0 Q 4 -2 5 6 L 7 26 Q 14 22 18 28 Q 24 26 28 32 Q 34 30 36 38 L 36 52 Q 34 66 20 70 "
                 "L 6 70 Q -6 62 -10 46 L -12 34 Q -10 28 -4 32 L -6 6 Q -8 0 -4 0 Z", skin) +
            path("M 7 26 L 8 38 M 18 28 L 19 40 M 28 32 L 28 42", "none", extra=f' stroke="{shade_}" stroke-width="2"') +
            rect(2, 66, 26, 14, "#3d7be0", rx=3))
    return ps.get("teacher/parts/hand.png", (-14, -3, 39, 82), body)


def ripple_part(ps):
    return ps.get("teacher/parts/ripple.png", (-26, -26, 26, 26),
                  circle(0, 0, 22, "none", extra=' stroke="#ffffff" stroke-width="5"') +
                  circle(0, 0, 22, "none", extra=' stroke="#ffd54f" stroke-width="2.5"'))


GUIDE_MOVES = {
    # name: (dx, dy) of the drag, or None for a tap
    "use0": None,
    "use1": (160, 0),
    "use2": (-160, 0),
    "use3": (0, 140),
    "use4": (0, -140),
    "use5": (320, 60),
}


def build_pointer(ps):
    rig = Rig("YinDXK", (120, 140), [0.3, 0.857])
    rig.bone("ripple", "", 0, ripple_part(ps), opacity=0)
    rig.bone("hand", "", 1, hand_part(ps), rotation=-12)
    for name, drag in GUIDE_MOVES.items():
        if drag is None:
            m = rig.movement(name, 30, True)
            m.keys("hand", [0, 8, 12, 20, 30], x=[10, 0, 0, 10, 10], y=[-14, 0, 0, -14, -14],
                   scaleX=[1, 0.94, 0.94, 1, 1], scaleY=[1, 0.94, 0.94, 1, 1])
            m.keys("ripple", [0, 10, 24, 30], scaleX=[0.3, 0.4, 1.6, 1.6], scaleY=[0.3, 0.4, 1.6, 1.6],
                   opacity=[0, 255, 0, 0])
        else:
            dx, dy = drag
            m = rig.movement(name, 48, True)
            m.keys("hand", [0, 6, 30, 38, 48], x=[0, 0, dx, dx, 0], y=[0, 0, dy, dy, 0],
                   opacity=[0, 255, 255, 0, 0])
            m.key("hand", 6, x=0, y=0, opacity=255, ease="inOut")
            m.keys("ripple", [0, 4, 14], scaleX=[0.3, 0.5, 1.4], scaleY=[0.3, 0.5, 1.4], opacity=[0, 255, 0])
    # Plain "use" taps as well, for screens that ask for the guide's default.
    m = rig.movement("use", 30, True)
    m.keys("hand", [0, 8, 12, 20, 30], x=[10, 0, 0, 10, 10], y=[-14, 0, 0, -14, -14])
    m.keys("ripple", [0, 10, 24, 30], scaleX=[0.3, 0.4, 1.6, 1.6], scaleY=[0.3, 0.4, 1.6, 1.6], opacity=[0, 255, 0, 0])
    return rig


def build_drag_here(ps):
    rig = Rig("TouFYD", (160, 160), [0.5, 0.5])
    target = ps.get("teacher/parts/target.png", (-52, -22, 52, 22),
                    ellipse(0, 0, 48, 18, "#ffd54f", stroke=False, extra=' fill-opacity="0.25"') +
                    ellipse(0, 0, 48, 18, "none", extra=' stroke="#ffd54f" stroke-width="4" stroke-dasharray="10 6"'))
    arrow = ps.get("teacher/parts/arrow.png", (-20, -34, 20, 4),
                   poly([(0, 2), (18, -18), (7, -18), (7, -32), (-7, -32), (-7, -18), (-18, -18)], "#ffd54f"))
    rig.bone("target", "", 0, target, 0, -40)
    rig.bone("arrow", "", 1, arrow, 0, -24)
    rig.bone("hand", "", 2, hand_part(ps), 20, 10, rotation=-20, opacity=0)
    m = rig.movement("use", 36, True)
    m.keys("arrow", [0, 9, 18, 27, 36], y=[30, 10, 30, 10, 30])
    m.keys("target", [0, 18, 36], scaleX=[1, 1.12, 1], scaleY=[1, 1.12, 1], opacity=[200, 255, 200])
    m.keys("hand", [0, 6, 24, 30, 36], x=[60, 60, 0, 0, 60], y=[60, 60, -20, -20, 60], opacity=[0, 255, 255, 0, 0])
    return rig


def build_banner(ps):
    rig = Rig("BaoSHC_M", (160, 160), [0.5, 0.5])
    halo = glow(ps, "uie/parts/", "banner", GOLD, 70)
    sword = ps.get("uie/parts/sword.png", (-9, -66, 9, 14),
                   path("M -4 -10 L -4 -58 L 0 -64 L 4 -58 L 4 -10 Z", METAL) + rect(-9, -11, 18, 4.5, GOLD, rx=1) +
                   rect(-2.2, -7, 4.4, 14, "#8a5a32") + circle(0, 9, 3.5, GOLD))
    flag = ps.get("uie/parts/flag.png", (-40, -50, 40, 40),
                  path("M -36 -46 L 36 -46 L 36 26 L 0 38 L -36 26 Z", "#de4636") +
                  path("M -36 -46 L 36 -46 L 36 -36 L -36 -36 Z", GOLD) +
                  poly(star_points(0, -6, 16, 7, 5), GOLD))
    rig.bone("halo", "", 0, halo, opacity=150)
    rig.bone("flag", "", 1, flag, 0, 4)
    rig.bone("sword_l", "", 2, sword, -8, -30, rotation=-38)
    rig.bone("sword_r", "", 2, sword, 8, -30, rotation=38)
    m = rig.movement("use", 30, True)
    m.keys("halo", [0, 15, 30], scaleX=[0.9, 1.15, 0.9], scaleY=[0.9, 1.15, 0.9], opacity=[120, 230, 120])
    m.keys("flag", [0, 15, 30], scaleX=[1, 1.08, 1], scaleY=[1, 1.08, 1])
    m.keys("sword_l", [0, 13, 15, 17, 30], rotation=[0, -6, 3, 0, 0], scaleX=[1, 1.06, 1.1, 1.06, 1],
           scaleY=[1, 1.06, 1.1, 1.06, 1])
    m.keys("sword_r", [0, 13, 15, 17, 30], rotation=[0, 6, -3, 0, 0], scaleX=[1, 1.06, 1.1, 1.06, 1],
           scaleY=[1, 1.06, 1.1, 1.06, 1])
    return rig


def build_selection(ps):
    # The army shows it at 1.2 x 1.1 from 6 px below and left of a list button 1.3 times 104 px big,
    # so at that scale the frame rings the button with a few pixels to spare.
    w, h = 122, 134
    rig = Rig("XuanBingTX", (w, h), [0, 0])
    fw, fh = w - 8, h - 8
    frame = ps.get("uie/parts/select_frame.png", (-w / 2, -h / 2, w / 2, h / 2),
                   rect(-fw / 2, -fh / 2, fw, fh, "none", rx=10, extra=f' stroke="{GOLD}" stroke-width="5"') +
                   rect(-fw / 2, -fh / 2, fw, fh, "none", rx=10, extra=' stroke="#fff6c8" stroke-width="1.5"'))
    spark = four_star(ps, "uie/parts/", "#fff6c8", 8)
    rig.bone("frame", "", 0, frame, w / 2, h / 2)
    for i, (x, y) in enumerate(((4, 4), (w - 4, h - 4))):
        rig.bone(f"s{i}", "", 1, spark, x, y)
    m = rig.movement("use", 40, True)
    m.keys("frame", [0, 20, 40], opacity=[180, 255, 180], scaleX=[1, 1.03, 1], scaleY=[1, 1.03, 1])
    m.keys("s0", [0, 10, 20, 30, 40], x=[0, fw, fw, 0, 0], y=[0, 0, fh, fh, 0])
    m.keys("s1", [0, 10, 20, 30, 40], x=[0, -fw, -fw, 0, 0], y=[0, 0, -fh, -fh, 0])
    return rig
