"""Pictures of the battle's own controls beyond the design's HUD: the speed
button (its title says 1x, 2x or 3x), the buttons of the result layer and the
plate under floating hints. Same palette and outline as gen/battle_ui.py.
"""

from gen.battle_ui import round_button, wide_button
from gen.sounds import audible, effect, rest, voice
from gen.ui_city import BLUE, BLUE_DARK, GOLD, GOLD_DARK, GREEN, GREEN_DARK, HUD, INK, Pic, rect, render


def no_mark(cx, cy, s):
    return ""


def wall_fall():
    """A city wall coming down: a deep rumble that sinks, stones tumbling, dust settling."""
    return effect(
        [
            (0.45, voice("synth 1.8 sine 55-22 fade p 0.02 1.8 1.2")),
            (0.35, voice("synth 2.2 brownnoise lowpass 600 tremolo 7 60 fade h 0.05 2.2 1.4")),
            (0.2, voice(rest(0.25), "synth 0.2 whitenoise sinc 600-2500 fade p 0 0.2 0.18", rest(0.15),
                        "synth 0.25 whitenoise sinc 400-1800 fade p 0 0.25 0.22", rest(0.2),
                        "synth 0.3 whitenoise sinc 300-1200 fade p 0 0.3 0.28")),
        ],
        "overdrive 4",
        "reverb 50",
    )


def build(ctx):
    ctx.run_tool("music/wall_fall.mp3", wall_fall(), check=audible)
    round_button(ctx, "ui/fight/btn_speed", 56, no_mark)
    # the result layer: retry, next level, campaign map, save the replay
    wide_button(ctx, "ui/result/btn_retry", 170, 60, GOLD, GOLD_DARK)
    wide_button(ctx, "ui/result/btn_next", 170, 60, GREEN, GREEN_DARK)
    wide_button(ctx, "ui/result/btn_map", 170, 60, BLUE, BLUE_DARK)
    wide_button(ctx, "ui/result/btn_replay", 170, 60, "#8a6a40", "#4a2e1c")
    # a dark plate that floating hints are drawn on, so they read over any panel
    plate = Pic(64, 32)
    plate.add(rect(1, 1, 62, 30, HUD, stroke=INK, sw=2, r=12, opacity=0.78))
    render(ctx, "ui/hint_plate.png", plate)
