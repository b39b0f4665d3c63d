"""Pictures of the first-time tutorial: the adviser who speaks to the player
(teacher/xzs_<n>.png) and the speech boxes (teacher/tsk_<n>.png).

The same flat vector style as the city: dark-brown outlines, the player's blue,
gold trim, parchment faces. Geometry the step scripts rely on is fixed here:
the adviser is 230 x 320 with her feet on the bottom edge; a box is 620 x 190
and its text area starts 34 px in from the left and ends 26 px above the
bottom, so a step places its text at (34, box height - 44 - lines x 30).
"""

from gen.ui_dialogs import GOLD, GOLD_DARK, INK, PARCHMENT, PARCHMENT_DARK, PARCHMENT_MID, Pic, circle, group, path, \
    rect, render

ADVISER_W, ADVISER_H = 230, 320
BOX_W, BOX_H = 620, 190

BLUE = "#3f73cf"
BLUE_DARK = "#24489a"
BLUE_LIGHT = "#7fa8ee"
SKIN = "#f2c79c"
SKIN_DARK = "#d39b6c"
HAIR = "#8a4b24"
HAIR_DARK = "#5e3016"


def adviser(ctx):
    """A young field adviser in a blue tabard with a map scroll, one hand raised
    to point up and to the right (a negative x scale makes her point left)."""
    pic = Pic(ADVISER_W, ADVISER_H)
    robe = pic.lin([(0, BLUE_LIGHT), (0.45, BLUE), (1, BLUE_DARK)])
    gold = pic.lin([(0, "#fff0a0"), (1, "#c98a22")])
    skin = pic.lin([(0, "#f8d8b4"), (1, SKIN)])
    pic.add(
        # shadow at her feet
        path("M40 312 Q115 300 190 312 Q115 322 40 312 Z", "#000000", sw=0, opacity=0.25),
        # boots and legs
        path("M86 250 L82 308 L104 308 L108 252 Z", "#6b4427"),
        path("M122 252 L126 308 L148 308 L142 250 Z", "#6b4427"),
        # cape behind
        path("M70 120 Q40 220 52 290 L178 290 Q190 220 160 120 Z", BLUE_DARK),
        # robe
        path("M78 118 Q60 200 64 262 L166 262 Q170 200 152 118 Q115 104 78 118 Z", robe),
        # gold belt and trim
        rect(68, 192, 94, 14, gold, sw=2.5, r=4),
        circle(115, 199, 8, GOLD, stroke=GOLD_DARK, sw=2),
        path("M115 120 L115 192", "none", stroke=GOLD, sw=5),
        path("M66 258 L164 258", "none", stroke=GOLD, sw=5),
        # left arm holding a scroll
        path("M80 126 Q56 170 72 214 L90 210 Q80 172 96 136 Z", robe),
        group(rect(-34, -12, 68, 24, PARCHMENT, sw=2.5, r=10) + rect(-40, -15, 10, 30, PARCHMENT_DARK, sw=2, r=4)
              + rect(30, -15, 10, 30, PARCHMENT_DARK, sw=2, r=4)
              + path("M-20 -4 L18 -4 M-20 4 L10 4", "none", stroke=PARCHMENT_DARK, sw=2),
              transform="translate(82,214) rotate(-18)"),
        circle(72, 212, 9, skin, sw=2.5),
        # right arm raised, pointing
        path("M146 128 Q178 110 196 64 L180 56 Q164 96 138 112 Z", robe),
        circle(192, 52, 11, skin, sw=2.5),
        path("M196 46 L212 24 Q216 20 218 26 L204 48 Z", skin, sw=2.5),
        # neck and head
        rect(104, 92, 22, 24, SKIN_DARK, sw=2.5, r=6),
        path("M70 60 Q66 12 116 10 Q166 12 162 60 Q166 96 150 108 L82 108 Q64 96 70 60 Z", HAIR_DARK),
        circle(115, 62, 38, skin, sw=3),
        # hair over the forehead and a braid
        path("M78 56 Q80 20 116 22 Q152 20 154 56 Q136 38 116 44 Q96 38 78 56 Z", HAIR),
        path("M152 60 Q170 90 158 120 Q150 130 146 118 Q156 92 146 66 Z", HAIR),
        circle(156, 124, 5, GOLD, stroke=GOLD_DARK, sw=1.5),
        # face: eyes, brows, smile, cheeks
        circle(101, 64, 4.5, INK, sw=0), circle(129, 64, 4.5, INK, sw=0),
        circle(102.5, 62.5, 1.5, "#ffffff", sw=0), circle(130.5, 62.5, 1.5, "#ffffff", sw=0),
        path("M93 53 Q101 49 108 53", "none", stroke=HAIR_DARK, sw=2.5),
        path("M122 53 Q129 49 137 53", "none", stroke=HAIR_DARK, sw=2.5),
        path("M104 80 Q115 89 126 80", "none", stroke=INK, sw=2.8),
        circle(92, 76, 6, "#f59a8a", sw=0, opacity=0.5), circle(138, 76, 6, "#f59a8a", sw=0, opacity=0.5),
        # a small blue cap with a gold feather
        path("M84 34 Q116 4 150 34 Q116 24 84 34 Z", BLUE, sw=2.5),
        path("M140 22 Q164 2 172 10 Q160 18 146 30 Z", GOLD, stroke=GOLD_DARK, sw=2),
    )
    render(ctx, "teacher/xzs_1.png", pic)


def speech_box(ctx, rel, tail_left):
    """Parchment with a gold rim and a tail towards the adviser's side."""
    pic = Pic(BOX_W, BOX_H)
    face = pic.lin([(0, PARCHMENT), (0.75, PARCHMENT_MID), (1, "#dcbd82")])
    rim = pic.lin([(0, "#fff0a0"), (0.5, "#e0a030"), (1, "#8a5214")])
    x0, y0, w, h = 24, 8, BOX_W - 48, BOX_H - 30
    tail = (f"M{x0 + 4} {y0 + h - 40} L{x0 - 20} {y0 + h + 14} L{x0 + 50} {y0 + h - 6} Z" if tail_left else
            f"M{x0 + w - 4} {y0 + h - 40} L{x0 + w + 20} {y0 + h + 14} L{x0 + w - 50} {y0 + h - 6} Z")
    pic.add(
        rect(x0, y0 + 6, w, h, "#000000", sw=0, r=26, opacity=0.25),
        path(tail, rim, sw=3),
        rect(x0, y0, w, h, rim, sw=3, r=26),
        rect(x0 + 7, y0 + 7, w - 14, h - 14, face, stroke=GOLD_DARK, sw=2, r=20),
        rect(x0 + 22, y0 + 14, w - 44, 8, "#ffffff", sw=0, r=4, opacity=0.35),
    )
    # a gold diamond at the top centre ties it to the game's dialogs
    cx = x0 + w / 2
    pic.add(path(f"M{cx} {y0 - 8} L{cx + 12} {y0 + 4} L{cx} {y0 + 16} L{cx - 12} {y0 + 4} Z", GOLD,
                 stroke=GOLD_DARK, sw=2))
    render(ctx, rel, pic)


def build(ctx):
    adviser(ctx)
    speech_box(ctx, "teacher/tsk_1.png", tail_left=True)
    speech_box(ctx, "teacher/tsk_2.png", tail_left=False)
