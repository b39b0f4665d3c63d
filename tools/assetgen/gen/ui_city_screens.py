"""Pictures of the city's own screens: the gold, stamina and gem shops, the
hero tower with its contract dialog, and the player's profile.

Drawn in the style of the other city and battle dialogs (parchment panels on a
dark-brown outline, wooden title bands, gold rims) and from their helpers, so
a change of a shared shape reaches these screens too.
"""

from gen.battle_ui import (
    close_mark,
    coin,
    darker_filter,
    flask,
    gem,
    header_band,
    parchment_panel,
    plus_mark,
    round_button,
    shade,
    speaker_mark,
    star_shape,
    stone_block,
    wide_button,
)
from gen.ui_city import (
    BLUE,
    BLUE_DARK,
    GOLD,
    GOLD_DARK,
    GOLD_MID,
    GREEN,
    GREEN_DARK,
    INK,
    PARCHMENT,
    PARCHMENT_DARK,
    PARCHMENT_MID,
    RED,
    RED_DARK,
    WOOD,
    WOOD_DARK,
    Pic,
    circle,
    ellipse,
    group,
    line,
    num,
    path,
    rect,
    render,
)

SLIDER_W, SLIDER_H = 360, 26
THUMB = 44


def dialog_panel(w, h, band=WOOD, stage=None):
    """A parchment dialog with its title band; stage, when given, is an inner
    rectangle (x, y, w, h) drawn as a recessed, darker field."""
    pic = Pic(w, h)
    pic.add(parchment_panel(pic, 0, 22, w, h - 22, r=22))
    pic.add(header_band(pic, 40, 4, w - 80, color=band))
    if stage:
        x, y, sw_, sh = stage
        pic.add(rect(x, y, sw_, sh, pic.lin([(0, shade(PARCHMENT_MID, 0.92)), (1, PARCHMENT_DARK)]), stroke=WOOD_DARK,
                     sw=2.5, r=12))
    return pic


def minus_mark(cx, cy, s):
    return rect(cx - 10 * s, cy - 3.5 * s, 20 * s, 7 * s, "#ffffff", sw=1.6 * s, r=1.5 * s)


def big_plus(cx, cy, s):
    return group(plus_mark(0, 0), transform=f"translate({num(cx)},{num(cy)}) scale({num(s * 1.05)})")


def note_mark(cx, cy, s, on):
    out = (ellipse(cx - 7 * s, cy + 9 * s, 6 * s, 4.5 * s, "#ffffff", sw=2 * s)
           + ellipse(cx + 9 * s, cy + 6 * s, 6 * s, 4.5 * s, "#ffffff", sw=2 * s)
           + path(f"M{num(cx - 2 * s)} {num(cy + 9 * s)} L{num(cx - 2 * s)} {num(cy - 12 * s)} L{num(cx + 14 * s)} "
                  f"{num(cy - 15 * s)} L{num(cx + 14 * s)} {num(cy + 6 * s)}", "none", stroke="#ffffff", sw=3 * s))
    if not on:
        out += line(cx - 15 * s, cy - 15 * s, cx + 17 * s, cy + 17 * s, stroke=RED_DARK, sw=6 * s)
        out += line(cx - 15 * s, cy - 15 * s, cx + 17 * s, cy + 17 * s, stroke=RED, sw=3.5 * s)
    return out


def dice_mark(cx, cy, s):
    body = rect(cx - 13 * s, cy - 13 * s, 26 * s, 26 * s, "#ffffff", sw=2.2 * s, r=5 * s)
    for dx, dy in ((-6, -6), (6, 6), (0, 0), (6, -6), (-6, 6)):
        body += circle(cx + dx * s, cy + dy * s, 2.4 * s, INK, sw=0)
    return body


def slider_pictures(ctx):
    bar = Pic(SLIDER_W, SLIDER_H)
    bar.add(rect(2, 3, SLIDER_W - 4, SLIDER_H - 6, bar.lin([(0, WOOD_DARK), (1, "#7a5234")]), stroke=INK, sw=2.5,
                 r=11))
    render(ctx, "ui/shop/slider_bar.png", bar)
    fill = Pic(SLIDER_W, SLIDER_H)
    fill.add(rect(2, 3, SLIDER_W - 4, SLIDER_H - 6, fill.lin([(0, "#fff3a0"), (0.5, GOLD_MID), (1, GOLD_DARK)]),
                  stroke=INK, sw=2.5, r=11),
             rect(10, 6, SLIDER_W - 20, 4, "#ffffff", sw=0, r=2, opacity=0.4))
    render(ctx, "ui/shop/slider_fill.png", fill)
    for state in ("n", "p"):
        pic = Pic(THUMB, THUMB)
        c = THUMB / 2
        body = (circle(c, c + 2, c - 3, "#000000", sw=0, opacity=0.3)
                + circle(c, c, c - 3, pic.lin([(0, "#fff3c4"), (0.5, GOLD), (1, GOLD_DARK)]), stroke=INK, sw=3)
                + circle(c, c, c - 11, pic.lin([(0, BLUE), (1, BLUE_DARK)]), stroke=INK, sw=2))
        if state == "p":
            body = group(body, filter=darker_filter(pic))
        pic.add(body)
        render(ctx, f"ui/shop/slider_thumb_{state}.png", pic)


def coin_pile(x, y, s):
    out = ""
    for dx, dy in ((-18, 10), (18, 10), (0, 14), (-9, -4), (9, -4), (0, -18)):
        out += coin(x + dx * s, y + dy * s, 16 * s)
    return out


def gem_pile(pic, w, h, count):
    """An offer's card: a velvet cushion holding more gems the bigger the offer."""
    pic.add(rect(4, 8, w - 8, h - 12, "#000000", sw=0, r=16, opacity=0.25),
            rect(4, 4, w - 8, h - 12, pic.lin([(0, PARCHMENT), (1, PARCHMENT_MID)]), stroke=INK, sw=3, r=16),
            rect(12, 12, w - 24, h - 28, "none", stroke=GOLD_DARK, sw=1.6, r=10),
            ellipse(w / 2, h * 0.66, w * 0.36, h * 0.12, pic.lin([(0, "#c0392b"), (1, RED_DARK)]), sw=2.5))
    spots = [(0, 0), (-18, 6), (18, 6), (-9, -14), (9, -14), (0, -30), (-27, -6), (27, -6)]
    for dx, dy in spots[:count]:
        pic.add(gem(w / 2 + dx, h * 0.56 + dy, 13))
    if count >= 6:
        pic.add(path(f"M{num(w / 2)} {num(h * 0.2)} l3 7 l7 1 l-5 5 l1 7 l-6 -3 l-6 3 l1 -7 l-5 -5 l7 -1 Z", GOLD,
                     stroke=GOLD_DARK, sw=1.5))


def shop_pictures(ctx):
    slider_pictures(ctx)
    for rel, mark in (("ui/shop/panel_gold.png", lambda: coin_pile(92, 190, 1.0)),
                      ("ui/shop/panel_huoli.png", lambda: flask(92, 190, 36))):
        pic = dialog_panel(600, 400, band=GOLD_DARK)
        pic.add(circle(92, 190, 52, pic.rad([(0, "#fff7d6"), (1, PARCHMENT_MID)]), stroke=GOLD_DARK, sw=2.5),
                mark())
        render(ctx, rel, pic)
    round_button(ctx, "ui/shop/btn_plus", 64, big_plus)
    round_button(ctx, "ui/shop/btn_minus", 64, minus_mark)
    # the gem shop: a wide panel whose shelf holds the offer cards
    pic = dialog_panel(1080, 600, band=BLUE_DARK, stage=(50, 70, 980, 430))
    render(ctx, "ui/shop/panel_rmb.png", pic)
    for n, count in ((1, 1), (2, 3), (3, 5), (4, 8)):
        card = Pic(140, 180)
        gem_pile(card, 140, 180, count)
        render(ctx, f"ui/yuanbao_{n}.png", card)
    for n, (color, dark) in ((1, (GREEN, GREEN_DARK)), (2, (shade(GREEN, 0.8), shade(GREEN_DARK, 0.8))),
                             (3, ("#9aa0a8", "#5f656e"))):
        pic = Pic(130, 56)
        pic.add(rect(3, 7, 124, 46, "#000000", sw=0, r=16, opacity=0.3),
                rect(3, 3, 124, 46, pic.lin([(0, shade(color, 1.3)), (0.5, color), (1, dark)]), stroke=INK, sw=3,
                     r=16),
                rect(10, 8, 110, 7, "#ffffff", sw=0, r=3, opacity=0.3))
        render(ctx, f"ui/btn_gyqd{n}.png", pic)


def tower_pictures(ctx):
    # (SVG y runs down.) Top left: the hero's stage under an evening sky; top
    # right: the statistics board; along the bottom: the row of heroes.
    pic = dialog_panel(1240, 760, band=WOOD)
    sky = pic.lin([(0, "#7fb2e8"), (0.7, "#f3d7a0"), (1, "#e9c27d")])
    pic.add(rect(40, 90, 560, 440, sky, stroke=WOOD_DARK, sw=3, r=14),
            path("M42 420 Q180 390 320 412 T598 404 L598 516 Q598 528 586 528 L54 528 Q42 528 42 516 Z",
                 pic.lin([(0, "#8cc867"), (1, "#4f8f3a")]), sw=0),
            ellipse(320, 440, 130, 18, "#000000", sw=0, opacity=0.2))
    pic.add(rect(630, 90, 570, 440, pic.lin([(0, PARCHMENT), (1, shade(PARCHMENT_MID, 0.96))]), stroke=WOOD_DARK,
                 sw=2.5, r=12))
    for row in range(1, 9):
        y = 760 - (640 - 38 * row + 19)
        pic.add(line(650, y, 1180, y, stroke=PARCHMENT_DARK, sw=1.2, opacity=0.7))
    pic.add(rect(40, 550, 1160, 170, pic.lin([(0, "#6d4a2e"), (1, WOOD_DARK)]), stroke=INK, sw=3, r=14))
    render(ctx, "ui/heroTa/panel.png", pic)
    plate = Pic(210, 44)
    plate.add(rect(2, 4, 206, 38, "#000000", sw=0, r=12, opacity=0.3),
              rect(2, 2, 206, 38, plate.lin([(0, "#3b2a1c"), (1, "#1c130c")]), stroke=GOLD_DARK, sw=2.5, r=12))
    render(ctx, "ui/img_Liaotshurubg.png", plate)
    star = Pic(44, 44)
    star.add(star_shape(22, 23, 19, sw=2.5))
    render(ctx, "ui/heroTa/star.png", star)
    for rel, stops in (("ui/heroTa/energy_bg.png", [(0, WOOD_DARK), (1, "#3d2716")]),
                       ("ui/heroTa/energy_fill.png", [(0, "#b8f0ff"), (0.5, "#4ab8e8"), (1, "#1f6fa8")])):
        bar = Pic(300, 28)
        bar.add(rect(2, 3, 296, 22, bar.lin(stops), stroke=INK, sw=2.5, r=10))
        render(ctx, rel, bar)
    stone = Pic(48, 48)
    stone.add(stone_block(24, 25, 18))
    render(ctx, "ui/heroTa/icon_stone.png", stone)
    wide_button(ctx, "ui/heroTa/btn_qianyue", 220, 70, GOLD_MID, GOLD_DARK)
    round_button(ctx, "ui/heroTa/btn_addEnergy", 56, big_plus, disabled=True)
    round_button(ctx, "ui/heroTa/btn_close", 72, close_mark)
    # the contract dialog
    render(ctx, "ui/heroTa/second_panel.png", dialog_panel(640, 440, band=GOLD_DARK))
    box = Pic(48, 48)
    box.add(rect(4, 5, 40, 40, "#000000", sw=0, r=9, opacity=0.25),
            rect(4, 3, 40, 40, box.lin([(0, "#fffaf0"), (1, PARCHMENT_MID)]), stroke=INK, sw=3, r=9))
    render(ctx, "ui/heroTa/check_bg.png", box)
    cross = Pic(48, 48)
    cross.add(path("M12 24 L21 33 L37 13", "none", stroke=INK, sw=8),
              path("M12 24 L21 33 L37 13", "none", stroke=GREEN, sw=4.5))
    render(ctx, "ui/heroTa/check_cross.png", cross)
    wide_button(ctx, "ui/heroTa/btn_small", 150, 56, BLUE, BLUE_DARK)


def profile_pictures(ctx):
    pic = dialog_panel(1180, 720, band=BLUE_DARK, stage=(40, 270, 1100, 390))  # SVG y runs down
    render(ctx, "ui/player/panel.png", pic)
    round_button(ctx, "ui/player/btn_music_on", 76, lambda cx, cy, s: note_mark(cx, cy, s, True))
    round_button(ctx, "ui/player/btn_music_off", 76, lambda cx, cy, s: note_mark(cx, cy, s, False))
    round_button(ctx, "ui/player/btn_effects_on", 76, lambda cx, cy, s: speaker_mark(cx, cy, s, True))
    round_button(ctx, "ui/player/btn_effects_off", 76, lambda cx, cy, s: speaker_mark(cx, cy, s, False))
    round_button(ctx, "ui/player/btn_dice", 64, dice_mark)
    wide_button(ctx, "ui/player/btn_wide", 220, 66, GREEN, GREEN_DARK)
    field = Pic(420, 60)
    field.add(rect(3, 5, 414, 52, "#000000", sw=0, r=12, opacity=0.2),
              rect(3, 3, 414, 52, field.lin([(0, "#fffdf6"), (1, PARCHMENT)]), stroke=INK, sw=3, r=12))
    render(ctx, "ui/player/field_bg.png", field)


def build(ctx):
    shop_pictures(ctx)
    tower_pictures(ctx)
    profile_pictures(ctx)
