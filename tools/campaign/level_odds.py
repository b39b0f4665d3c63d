#!/usr/bin/env python3
"""How often the scripted player wins each level when it comes to it with a given save: every level of the
range played --runs times (the commander draws from the clock, so runs far apart in time differ), four battles at a time. A tuning
aid for the curve: the full campaign run (`--autoplay 98 --report`) plays each level once, this shows the odds.

    tools/campaign/level_odds.py --save DIR [--from 15] [--to 98] [--runs 4]

The save (a --data-dir folder: the database and the tutorial's progress) is copied for every battle with its
frontier set to the level; take it from the end of chapter 1 (`--autoplay 14 --data-dir DIR` from a new save). The gems of the levels between the end of chapter 1 and the level are
added to it, so that the player can buy the deployment slots it would have bought by then.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import sys
import tempfile

from idle_check import HERE, LEVELS, play


def gems_before(position, assets):
    """The gems the levels of chapter 2 on up to the one before `position` pay at their first win."""
    total = 0
    for p in range(LEVELS + 1, position):
        name = f"{(p - 1) // LEVELS + 1}-{(p - 1) % LEVELS + 1}"
        with open(os.path.join(assets, "guanka", f"bounce{name}.json"), encoding="utf-8") as f:
            doc = json.load(f)
        for t, n in zip(doc["type"].split(","), doc["num"].split(",")):
            total += int(n) if t == "1" else 0
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default=os.path.join(HERE, "..", "..", "build", "default", "lanebattle"))
    parser.add_argument("--save", required=True, help="a data folder to start every battle from")
    parser.add_argument("--from", dest="first", type=int, default=2)
    parser.add_argument("--to", dest="last", type=int, default=98)
    parser.add_argument("--runs", type=int, default=4)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="lanebattle-odds-")
    try:
        template = os.path.join(work, "template")
        shutil.copytree(args.save, template)
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            assets = os.path.join(HERE, "..", "..", "assets")
            jobs = [pool.submit(play, args.game, template, work, p, False, k, gems_before(p, assets))
                    for k in range(args.runs) for p in range(args.first, args.last + 1)]
            results = [job.result() for job in jobs]
        by_level = {}
        for position, name, rows, _ in results:
            won = bool(rows) and rows[-1]["result"] == "win"
            seconds = int(rows[-1]["fight_seconds"]) if rows else 0
            by_level.setdefault((position, name), []).append((won, seconds))
        weak = 0
        for (position, name), games in sorted(by_level.items()):
            wins = sum(1 for won, _ in games if won)
            weak += wins < len(games)
            print(f"{name:6} {wins}/{len(games)} " + " ".join(f"{s}{'' if w else 'L'}" for w, s in games))
        print(f"odds: {weak} levels lost at least once")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
