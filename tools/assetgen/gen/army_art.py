"""Pictures of the army screen: the padlock over a unit the player does not
own yet (it sits on the list icon's top-left corner, where the loadout's
in-slot look puts its check mark)."""

from gen.ui_dialogs import GOLD, GOLD_DARK, INK, Pic, circle, path, rect, render

LOCK = 44


def padlock(ctx):
    pic = Pic(LOCK, LOCK)
    body = pic.lin([(0, "#fff0a0"), (0.5, GOLD), (1, GOLD_DARK)])
    pic.add(
        circle(22, 22, 20, "#3a2414", sw=0, opacity=0.55),
        path("M14 21 L14 15 Q14 7 22 7 Q30 7 30 15 L30 21", "none", stroke=INK, sw=6),
        path("M14 21 L14 15 Q14 7 22 7 Q30 7 30 15 L30 21", "none", stroke="#dfe6ee", sw=3),
        rect(9, 19, 26, 19, body, stroke=INK, sw=2.5, r=4),
        circle(22, 27, 3, INK, sw=0),
        rect(20.5, 28, 3, 6, INK, sw=0, r=1),
    )
    render(ctx, "ui/jundui/lock.png", pic)


def build(ctx):
    padlock(ctx)
