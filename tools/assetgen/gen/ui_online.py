"""Pictures of the online screens: chat, rankings, sign-up and the version
check. Same warm palette and wood-and-parchment look as the network dialogs.
"""

from .ui_dialogs import (BLUE, BLUE_DARK, GOLD, GOLD_DARK, GOLD_MID, INK, PARCHMENT, PARCHMENT_DARK,
                         PARCHMENT_MID, RED, WOOD, WOOD_DARK, WOOD_LIGHT, Pic, circle, group, path, rect, render)

GREEN = "#5cbf3c"
GREEN_DARK = "#2f7f22"


def framed_panel(ctx, rel, w, h):
    """A wood frame around a parchment face, sized for a whole screen of rows."""
    pic = Pic(w, h)
    frame = pic.lin([(0, WOOD_LIGHT), (0.5, WOOD), (1, WOOD_DARK)])
    face = pic.lin([(0, PARCHMENT), (0.7, PARCHMENT_MID), (1, "#dcbd82")])
    pic.add(
        rect(6, 10, w - 12, h - 14, "#000000", sw=0, r=26, opacity=0.3),
        rect(4, 4, w - 8, h - 12, frame, sw=3, r=26),
        rect(11, 11, w - 22, h - 26, "none", stroke="#c89860", sw=1.6, r=21, opacity=0.8),
        rect(26, 26, w - 52, h - 56, face, stroke=WOOD_DARK, sw=2.5, r=14),
    )
    bracket = pic.lin([(0, "#fff0a0"), (1, "#c98a22")])
    for fx in (0, 1):
        for fy in (0, 1):
            body = path("M0 0 L48 0 L48 10 L10 10 L10 48 L0 48 Z", bracket, sw=2.5) + circle(5, 5, 2.4, "#8a5214", sw=0)
            x = w - 8 if fx else 8
            y = h - 16 if fy else 8
            pic.add(group(body, transform=f"translate({x},{y}) scale({-1 if fx else 1},{-1 if fy else 1})"))
    render(ctx, rel, pic)


def inset(ctx, rel, w, h, fill="#fbf3dc"):
    """A sunken parchment field: text inputs and list backgrounds."""
    pic = Pic(w, h)
    pic.add(
        rect(2, 2, w - 4, h - 4, PARCHMENT_DARK, sw=0, r=10),
        rect(3, 5, w - 6, h - 8, fill, stroke=WOOD_DARK, sw=2, r=9),
    )
    render(ctx, rel, pic)


def pill_button(ctx, rel, w, h, light, mid, dark, pressed=False, grey=False):
    pic = Pic(w, h)
    if grey:
        light, mid, dark = "#d8d2c6", "#aaa293", "#6d665a"
    fill = pic.lin([(0, light), (0.55, mid), (1, dark)])
    drop = 3 if pressed else 0
    r = h / 2 - 4
    pic.add(
        rect(3, 6, w - 6, h - 8, "#000000", sw=0, r=r, opacity=0 if pressed else 0.3),
        group(
            rect(3, 2, w - 6, h - 9, fill, sw=2.5, r=r)
            + rect(10, 6, w - 20, (h - 9) / 3, "#ffffff", sw=0, r=r / 2, opacity=0.35),
            transform=f"translate(0,{drop})",
        ),
    )
    render(ctx, rel, pic)


def tab(ctx, rel, selected):
    w, h = 200, 60
    pic = Pic(w, h)
    fill = pic.lin([(0, PARCHMENT), (1, PARCHMENT_MID)]) if selected else pic.lin([(0, WOOD_LIGHT), (1, WOOD)])
    pic.add(path(f"M4 {h - 2} L14 8 Q16 3 24 3 L{w - 24} 3 Q{w - 16} 3 {w - 14} 8 L{w - 4} {h - 2} Z",
                 fill, stroke=WOOD_DARK, sw=2.5))
    if selected:
        pic.add(path(f"M30 12 L{w - 30} 12", "none", stroke=GOLD_DARK, sw=2, opacity=0.6))
    render(ctx, rel, pic)


def bubble_icon(ctx):
    """Two speech bubbles: a private talk."""
    pic = Pic(40, 40)
    pic.add(
        path("M4 6 Q4 3 7 3 L25 3 Q28 3 28 6 L28 17 Q28 20 25 20 L13 20 L7 26 L8 20 L7 20 Q4 20 4 17 Z",
             "#ffffff", sw=2.2),
        path("M14 16 Q14 13 17 13 L33 13 Q36 13 36 16 L36 27 Q36 30 33 30 L32 30 L33 36 L27 30 L17 30 Q14 30 14 27 Z",
             GOLD, sw=2.2),
    )
    render(ctx, "ui/img_BiaoQSiL.png", pic)


def line(ctx):
    pic = Pic(720, 4)
    pic.add(rect(0, 1, 720, 2, PARCHMENT_DARK, sw=0, opacity=0.8))
    render(ctx, "ui/LT_line.png", pic)


def portrait_frame(ctx, n):
    """Frames of the chat's portraits: one ring colour per frame number."""
    rings = [GOLD_MID, "#9fb3c8", "#c97b4a", BLUE, RED, GREEN, "#9b6bd1", "#e0b040", "#6b8e9e", "#d46ea0"]
    pic = Pic(120, 120)
    ring = rings[n % len(rings)]
    pic.add(
        circle(60, 60, 55, "none", stroke=INK, sw=10),
        circle(60, 60, 55, "none", stroke=ring, sw=6),
        circle(60, 60, 49, "none", stroke="#ffffff", sw=1.5, opacity=0.4),
    )
    render(ctx, f"TouXiang/touXiangKuang{n}.png", pic)


def progress_bar(ctx):
    pic = Pic(600, 40)
    pic.add(rect(2, 2, 596, 36, WOOD_DARK, sw=2.5, r=18), rect(9, 9, 582, 22, "#3d2a1a", sw=0, r=11))
    render(ctx, "ui/img_jindutiaobg.png", pic)
    bar = Pic(582, 22)
    fill = bar.lin([(0, "#fff0a0"), (0.5, GOLD), (1, GOLD_DARK)])
    bar.add(rect(0, 0, 582, 22, fill, sw=0, r=11), rect(8, 3, 566, 6, "#ffffff", sw=0, r=3, opacity=0.45))
    render(ctx, "ui/img_jindutiao2.png", bar)


def rank_pictures(ctx):
    for suffix, pressed in (("_1", False), ("_2", True)):
        pill_button(ctx, f"ui/PaiHanglistson{suffix}.png", 220, 64, "#ffe9a8", GOLD_MID, GOLD_DARK, pressed=pressed)
    row = Pic(450, 64)
    fill = row.lin([(0, "#fbf3dc"), (1, PARCHMENT_MID)])
    row.add(rect(2, 3, 446, 58, fill, stroke=WOOD_DARK, sw=2, r=10),
            rect(8, 9, 60, 46, GOLD, stroke=GOLD_DARK, sw=2, r=8, opacity=0.55))
    render(ctx, "ui/PaiHangson2.png", row)
    lv = Pic(56, 36)
    lv.add(rect(2, 2, 52, 32, BLUE, stroke=INK, sw=2.2, r=8),
           path("M12 10 L12 26 L22 26 M28 10 L34 26 L40 10", "none", stroke="#ffffff", sw=3.5))
    render(ctx, "ui/LV.png", lv)


def city_icon(ctx, rel, emblem):
    pic = Pic(64, 64)
    rim = pic.lin([(0, "#fff0a0"), (0.5, GOLD_MID), (1, "#8a5214")])
    face = pic.rad([(0, BLUE), (1, BLUE_DARK)])
    pic.add(circle(32, 34, 29, "#000000", sw=0, opacity=0.3), circle(32, 32, 29, rim, sw=2.5),
            circle(32, 32, 22, face, stroke=INK, sw=2), emblem)
    render(ctx, rel, pic)


def build(ctx):
    framed_panel(ctx, "ui/online_panel.png", 960, 660)
    framed_panel(ctx, "ui/update_panel.png", 700, 460)
    inset(ctx, "ui/online_field.png", 420, 52)
    inset(ctx, "ui/online_list_bg.png", 620, 420, fill="#f8ecd0")
    tab(ctx, "ui/lt_tab_n.png", False)
    tab(ctx, "ui/lt_tab_s.png", True)
    for suffix, pressed, grey in (("1", False, False), ("2", True, False), ("3", False, True)):
        pill_button(ctx, f"ui/btn_gyqd{suffix}.png", 120, 56, "#a6ec6e", GREEN, GREEN_DARK, pressed=pressed, grey=grey)
    bubble_icon(ctx)
    line(ctx)
    for n in range(10):
        portrait_frame(ctx, n)
    progress_bar(ctx)
    rank_pictures(ctx)
    # a podium with three steps: the rankings
    city_icon(ctx, "ui/city/btn_rank.png",
              rect(15, 30, 11, 14, GOLD, sw=1.8) + rect(26, 22, 12, 22, "#ffffff", sw=1.8)
              + rect(38, 34, 11, 10, GOLD_MID, sw=1.8))
    # a quill over a sheet: the sign-up
    city_icon(ctx, "ui/city/btn_signup.png",
              rect(19, 18, 22, 28, "#ffffff", sw=1.8, r=2)
              + path("M46 14 L30 38 L28 44 L33 40 L49 17 Z", GOLD, sw=1.8))
