#!/usr/bin/env python3
"""Plays every level from 1-2 on with a player who fills the loadout, presses fight and places nothing
(`lanebattle --headless --autoplay 1 --idle`), and checks that each of those battles is lost: no level can be
won by waiting. One save per level (a copy of one that has played chapter 1, so that the first-time tutorial is
done), its campaign frontier set to that level, four battles at a time.

    tools/campaign/idle_check.py [--game build/default/lanebattle] [--report idle.csv]

Exits non-zero when a level is won, or ends undecided, without the player doing anything.
"""

import argparse
import concurrent.futures
import csv
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LEVELS = 14
CHAPTERS = 7


def play(game, template, work, position, idle=True, run_no=0, gems=0):
    chapter, level = (position - 1) // LEVELS + 1, (position - 1) % LEVELS + 1
    folder = os.path.join(work, f"level{position}-{run_no}")
    shutil.copytree(template, folder)
    db = sqlite3.connect(os.path.join(folder, "game_db.db"))
    db.execute("update user set zhangjie=?, guanka=?, rmb=rmb+? where id=1", (chapter, level, gems))
    db.commit()
    db.close()
    report = os.path.join(folder, "report.csv")
    run = subprocess.run([game, "--headless", "--autoplay", "1"] + (["--idle"] if idle else []) +
                         ["--data-dir", folder, "--report", report], capture_output=True, text=True, timeout=600)
    rows = []
    if os.path.exists(report):
        with open(report, newline="", encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
    return position, f"{chapter}-{level}", rows, run.stdout.strip().splitlines()[-1:] if run.stdout else []


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default=os.path.join(HERE, "..", "..", "build", "default", "lanebattle"))
    parser.add_argument("--report", help="write the idle battles as one CSV")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="lanebattle-idle-")
    try:
        template = os.path.join(work, "template")
        os.makedirs(template)
        # a save past the first-time tutorial, whose guide would lead into its own battle: chapter 1 played once
        subprocess.run([args.game, "--headless", "--autoplay", "14", "--data-dir", template], capture_output=True,
                       check=True, timeout=600)
        results = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            jobs = [pool.submit(play, args.game, template, work, p) for p in range(2, LEVELS * CHAPTERS + 1)]
            for job in concurrent.futures.as_completed(jobs):
                results.append(job.result())
        results.sort()
        bad = 0
        header = None
        all_rows = []
        for position, name, rows, last in results:
            if not rows:
                print(f"{name}: no result ({' '.join(last) or 'the game ended without a battle'})")
                bad += 1
                continue
            header = header or list(rows[0].keys())
            all_rows += rows
            row = rows[-1]
            if row["result"] != "lose":
                print(f"{name}: won by a player who placed nothing (fight second {row['fight_seconds']})")
                bad += 1
        if args.report and header:
            with open(args.report, "w", newline="", encoding="utf-8") as f:
                writer = csv.DictWriter(f, fieldnames=header)
                writer.writeheader()
                writer.writerows(all_rows)
        lost = [int(r["fight_seconds"]) for r in all_rows if r["result"] == "lose"]
        if lost:
            print(f"idle: {len(lost)} of {len(results)} levels lost, after {min(lost)} to {max(lost)} fight seconds")
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
