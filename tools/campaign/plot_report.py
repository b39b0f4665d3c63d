#!/usr/bin/python3
"""Draws the balance report of `lanebattle --headless --autoplay 98 --report FILE.csv` as a picture of the
campaign's curve: one panel per chapter (fight seconds per level as bars, lost attempts in red; the enemy's
army from waves and from the commander as lines; the own wall's health left as dots) and one of the whole
campaign.

    tools/campaign/plot_report.py report.csv docs/campaign_curve.png

Uses Debian's python3-matplotlib (scripts/setup installs it), hence /usr/bin/python3.
"""

import argparse
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.lines import Line2D  # noqa: E402
from matplotlib.patches import Patch  # noqa: E402

LEVELS = 14


def read_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    needed = {"chapter", "guanka", "position", "attempt", "result", "fight_seconds", "wall_hp_left", "wall_hp_limit",
              "wave_enemies", "commander_enemies", "provisions_spent", "hero_skills"}
    if rows and not needed <= set(rows[0]):
        sys.exit(f"{path}: not a balance report (columns {sorted(needed - set(rows[0]))} missing)")
    for r in rows:
        for key in needed - {"result"}:
            r[key] = int(r[key])
    return rows


def chapter_panel(ax, rows, chapter):
    played = [r for r in rows if r["chapter"] == chapter]
    ax.set_title(f"Chapter {chapter}", fontsize=11, loc="left")
    ax.set_xlim(0.4, LEVELS + 0.6)
    ax.set_xticks(range(1, LEVELS + 1))
    ax.set_ylim(0, 420)
    ax.axhspan(90, 360, color="#e8f0e0", zorder=0)  # the playable band: 1.5 to 6 minutes
    ax.set_ylabel("fight seconds")
    if not played:
        ax.text(LEVELS / 2, 200, "not played", ha="center", color="#888888")
        return
    wins = [r for r in played if r["result"] == "win"]
    losses = [r for r in played if r["result"] != "win"]
    ax.bar([r["guanka"] for r in wins], [r["fight_seconds"] for r in wins], width=0.6, color="#4a78c0",
           label="won", zorder=2)
    ax.bar([r["guanka"] - 0.2 for r in losses], [r["fight_seconds"] for r in losses], width=0.3, color="#d04a3a",
           label="lost attempt", zorder=3)
    army = ax.twinx()
    army.set_ylim(0, 140)
    last = {}
    for r in played:
        last[r["guanka"]] = r  # the attempt that counts: the last one at that level
    levels = sorted(last)
    army.plot(levels, [last[k]["wave_enemies"] for k in levels], color="#8a3a2a", marker=".", label="wave enemies")
    army.plot(levels, [last[k]["commander_enemies"] for k in levels], color="#e08a2a", marker=".",
              label="commander enemies")
    army.plot(levels, [100 * last[k]["wall_hp_left"] / max(last[k]["wall_hp_limit"], 1) for k in levels],
              color="#2a8a4a", linestyle="none", marker="o", markersize=4, label="own wall left (%)")
    army.set_ylabel("enemy units / wall %")
    return army


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("report", help="the CSV written by --report")
    parser.add_argument("picture", help="the PNG to write")
    args = parser.parse_args()
    rows = read_rows(args.report)

    fig, axes = plt.subplots(4, 2, figsize=(15, 16))
    for chapter in range(1, 8):
        chapter_panel(axes[(chapter - 1) // 2][(chapter - 1) % 2], rows, chapter)
    handles = [Patch(color="#4a78c0", label="won (fight seconds)"), Patch(color="#d04a3a", label="lost attempt"),
               Patch(color="#e8f0e0", label="1.5 to 6 minutes"),
               Line2D([], [], color="#8a3a2a", marker=".", label="enemy units from waves"),
               Line2D([], [], color="#e08a2a", marker=".", label="enemy units from the commander"),
               Line2D([], [], color="#2a8a4a", marker="o", linestyle="none", label="own wall left (%)")]
    # the whole campaign: the length and the enemy's army of every won level, in campaign order
    ax = axes[3][1]
    won = [r for r in rows if r["result"] == "win"]
    ax.set_title("The campaign", fontsize=11, loc="left")
    for chapter in range(1, 8):
        if chapter % 2 == 0:
            ax.axvspan((chapter - 1) * LEVELS + 0.5, chapter * LEVELS + 0.5, color="#f0f0f0", zorder=0)
    ax.plot([r["position"] for r in won], [r["fight_seconds"] for r in won], color="#4a78c0", label="fight seconds")
    ax.plot([r["position"] for r in won], [r["wave_enemies"] + r["commander_enemies"] for r in won],
            color="#8a3a2a", label="enemy units")
    ax.plot([r["position"] for r in won], [r["provisions_spent"] / 50 for r in won], color="#7a5aa0",
            label="provisions spent / 50")
    two = [r["position"] for r in rows if r["attempt"] >= 2 and r["result"] == "win"]
    if two:
        ax.scatter(two, [0] * len(two), color="#d04a3a", marker="^", label="won at the second attempt", zorder=3)
    ax.set_xlim(0, 7 * LEVELS + 1)
    ax.set_xlabel("level (campaign position)")
    ax.legend(fontsize=8, loc="upper left")
    fig.legend(handles=handles, loc="lower center", ncol=6, fontsize=9)
    wins = len(won)
    needed_two = len(two)
    fig.suptitle(f"Scripted player from a fresh save: {wins} levels won, {needed_two} at the second attempt, "
                 f"{len(rows) - wins} lost attempts", fontsize=13)
    fig.tight_layout(rect=(0, 0.03, 1, 0.97))
    fig.savefig(args.picture, dpi=80)


if __name__ == "__main__":
    main()
