"""Building armatures: the provision machine, towers and defences (they face left too)."""

from . import parts as P
from .kit import GOLD, METAL, METAL_DARK, OUTLINE, TEAMS, WOOD, WOOD_DARK, Rig, circle, line, path, poly, rect

DIR = "action/parts/"
STONE = "#a9a49a"
STONE_DARK = "#7f7a70"

# n -> (what it is, team, content size)
BUILDINGS = {
    1: ("provision machine", "blue", (120, 110)),
    7: ("arrow tower", "blue", (110, 150)),
    8: ("spiked barricade", "blue", (110, 90)),
    9: ("defensive tower", "red", (120, 170)),
    10: ("cannon tower", "blue", (120, 150)),
}


def picture(ps, name, team, box, body):
    return ps.get(f"{DIR}bld_{name}_{team}.png", box, body)


def stone_wall(x, y, w, h):
    body = rect(x, y, w, h, STONE, rx=2)
    row = 0
    yy = y + 8
    while yy < y + h - 1:
        body += line(x + 1, yy, x + w - 1, yy, STONE_DARK, 1.2)
        off = 6 if row % 2 else 12
        xx = x + off
        while xx < x + w - 2:
            body += line(xx, yy - 8, xx, yy, STONE_DARK, 1.2)
            xx += 14
        yy += 8
        row += 1
    return body


def flag(ps, team):
    main, dark, light = TEAMS[team]
    body = rect(-1.5, -34, 3, 36, WOOD_DARK) + path("M 1.5 -34 L 22 -30 Q 16 -25 22 -20 L 1.5 -20 Z", main) + circle(
        0, -35, 2.5, GOLD)
    return picture(ps, "flag", team, (-4, -39, 24, 4), body)


def build_building(ps, n):
    kind, team, size = BUILDINGS[n]
    main, dark, light = TEAMS[team]
    rig = Rig(f"BuildH{n}", size, [0.5, 0])
    rig.bone("shadow", "", -10, P.shadow(ps, 50))
    rig.bone("root")
    if n == 1:
        wheel = picture(ps, "millwheel", team, (-30, -30, 30, 30),
                        circle(0, 0, 27, WOOD) + circle(0, 0, 21, "none", extra=f' stroke="{WOOD_DARK}" stroke-width="2"') +
                        "".join(f'<g transform="rotate({a})">' + rect(-2, -27, 4, 54, WOOD_DARK) + "</g>"
                                for a in (0, 45, 90, 135)) + circle(0, 0, 5, METAL_DARK))
        base = picture(ps, "cart", team, (-52, -52, 52, 4),
                       rect(-48, -40, 70, 40, WOOD, rx=3) + rect(-48, -40, 70, 8, main) +
                       line(-48, -20, 22, -20, WOOD_DARK, 2) + rect(-40, -52, 16, 14, "#e3cf98", rx=5) +
                       rect(-22, -54, 16, 16, "#e3cf98", rx=5) + rect(-4, -50, 14, 12, "#d8c185", rx=5) +
                       rect(-50, -4, 100, 6, WOOD_DARK, rx=2))
        sack = picture(ps, "sack", team, (-12, -26, 12, 2),
                       path("M -9 0 Q -12 -14 -6 -20 L -3 -24 L 3 -24 L 6 -20 Q 12 -14 9 0 Z", "#e3cf98") +
                       circle(0, -10, 4, GOLD))
        rig.bone("wheel", "root", 1, wheel, 22, 34)
        rig.bone("base", "root", 2, base, -4, 6)
        rig.bone("flag", "base", 3, flag(ps, team), -40, 40)
        rig.bone("sack", "base", 1, sack, -15, 40, opacity=0)
        rig.bone("glint", "base", 4, P.orb(ps, "gold"), -15, 70, opacity=0)
        m = rig.movement("daiji", 48, True, blend=4)
        m.keys("wheel", [0, 48], rotation=[0, -360])
        m.keys("flag", [0, 24, 48], rotation=[0, -4, 0])
        m = rig.movement("move", 24, True, blend=3)
        m.keys("wheel", [0, 24], rotation=[0, -360])
        m.keys("base", [0, 6, 12, 18, 24], y=[0, 1, 0, 1, 0])
        m.keys("flag", [0, 12, 24], rotation=[0, -6, 0])
        m = rig.movement("gongji", 20, False, blend=2)
        m.keys("wheel", [0, 20], rotation=[0, -240])
        m.keys("sack", [0, 4, 10, 16, 20], y=[0, 0, 24, 20, 0], opacity=[0, 255, 255, 255, 0])
        m.keys("glint", [0, 9, 12, 18], scaleX=[0.2, 0.3, 1.6, 0.2], scaleY=[0.2, 0.3, 1.6, 0.2],
               opacity=[0, 255, 255, 0])
        m.keys("base", [0, 8, 10, 14, 20], scaleY=[1, 0.94, 1.05, 1, 1])
        m.event(10, "hurt", "sack")
        hit = "base"
    elif n == 8:
        base = picture(ps, "barricade", team, (-50, -62, 46, 4),
                       poly([(-40, 0), (-14, -58), (-6, -54), (-30, 0)], WOOD) +
                       poly([(30, 0), (4, -58), (12, -60), (40, 0)], WOOD) + rect(-46, -30, 88, 9, WOOD_DARK, rx=2) +
                       rect(-46, -10, 88, 9, WOOD_DARK, rx=2) + rect(-16, -48, 28, 34, main, rx=4) +
                       circle(-2, -31, 6, GOLD))
        spikes = picture(ps, "spikes", team, (-30, -10, 4, 10),
                         poly([(-28, -6), (0, -8), (0, -4)], METAL) + poly([(-28, 6), (0, 4), (0, 8)], METAL) +
                         rect(-2, -9, 6, 18, WOOD_DARK))
        rig.bone("base", "root", 2, base, 0, 2)
        rig.bone("spikes", "base", 3, spikes, -40, 26)
        rig.bone("flag", "base", 1, flag(ps, team), 30, 50)
        m = rig.movement("daiji", 30, True, blend=4)
        m.keys("flag", [0, 15, 30], rotation=[0, -5, 0])
        m = rig.movement("move", 20, True, blend=3)
        m.keys("flag", [0, 10, 20], rotation=[0, -8, 0])
        m.keys("base", [0, 10, 20], rotation=[0, -1, 0])
        m = rig.movement("gongji", 14, False, blend=2)
        m.keys("spikes", [0, 3, 6, 10, 14], x=[0, 6, -16, -10, 0])
        m.key("spikes", 3, x=6, ease="in")
        m.keys("base", [0, 6, 14], x=[0, -3, 0])
        m.event(6, "hurt", "spikes")
        hit = "base"
    else:
        stone = n in (9, 10)
        height = {7: 96, 9: 110, 10: 86}[n]
        if stone:
            body = stone_wall(-34, -height, 68, height) + rect(-12, -30, 14, 30, "#3b3328", rx=6)
        else:
            body = (rect(-30, -height, 60, height, WOOD, rx=2) + line(-30, -height, 30, 0, WOOD_DARK, 3) +
                    line(30, -height, -30, 0, WOOD_DARK, 3) + rect(-34, -height - 4, 68, 8, WOOD_DARK, rx=2))
        body += rect(-38, -height - 14, 76, 14, main if not stone else STONE_DARK, rx=2)
        for x in range(-36, 36, 14):
            body += rect(x, -height - 22, 9, 9, main if not stone else STONE, rx=1)
        tower = picture(ps, f"tower{n}", team, (-40, -height - 24, 40, 3), body)
        rig.bone("base", "root", 2, tower, 0, 2)
        top = height + 14
        rig.bone("banner", "base", 1, flag(ps, team), 30, top + 20)
        if n == 10:
            barrel = picture(ps, "cannon", team, (-44, -12, 16, 12),
                             rect(-40, -8, 46, 16, "#3d4046", rx=6) + rect(-44, -10, 8, 20, "#2b2d31", rx=3) +
                             circle(4, 0, 10, METAL_DARK) + rect(-20, -9, 5, 18, GOLD, stroke=False))
            flash = P.orb(ps, "fire")
            rig.bone("gun", "base", 3, barrel, -6, top + 8, rotation=-8)
            rig.bone("flash", "gun", 4, flash, -48, 0, opacity=0)
            shot, bone = "flash", "gun"
        else:
            bow = P.machine(ps, "ballista_bow", team)
            rig.bone("gun", "base", 3, bow, 2, top + 8)
            rig.bone("bolt", "gun", 4, P.machine(ps, "ballista_bolt", team), 6, 1)
            shot, bone = "bolt", "gun"
        m = rig.movement("daiji", 36, True, blend=4)
        m.keys("banner", [0, 18, 36], rotation=[0, -5, 0])
        m.keys("gun", [0, 18, 36], rotation=[0, -3, 0])
        m = rig.movement("move", 24, True, blend=3)
        m.keys("banner", [0, 12, 24], rotation=[0, -9, 0])
        m.keys("gun", [0, 12, 24], rotation=[0, 4, 0])
        m = rig.movement("gongji", 18, False, blend=2)
        m.keys("gun", [0, 5, 8, 11, 18], x=[0, 2, 9, 5, 0], rotation=[0, -4, 3, 0, 0])
        if shot == "flash":
            m.keys("flash", [0, 7, 8, 10, 13], scaleX=[0.2, 0.2, 1.8, 1.2, 0.2], scaleY=[0.2, 0.2, 1.8, 1.2, 0.2],
                   opacity=[0, 0, 255, 200, 0])
        else:
            bolt = P.machine(ps, "ballista_bolt", team)
            m.keys("bolt", [0, 5, 8], x=[0, 4, -24])
            m.key("bolt", 0, display=bolt)
            m.key("bolt", 8, display="")
            m.key("bolt", 15, display=bolt, x=0)
        m.keys("base", [0, 8, 11, 18], scaleY=[1, 0.98, 1, 1])
        m.event(8, "hurt", bone)
        hit = "base"
    m = rig.movement("dead", 26, False, blend=2)
    m.keys(hit, [0, 6, 16, 26], rotation=[0, -3, 8, 8], scaleY=[1, 1.02, 0.6, 0.55], y=[0, 0, -4, -4])
    m.key(hit, 6, rotation=-3, scaleY=1.02, y=0, ease="in")
    m.keys("root", [0, 16, 26], opacity=[255, 220, 120])
    m.keys("shadow", [0, 26], scaleX=[1, 1.2])
    return rig
