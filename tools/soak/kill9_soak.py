#!/usr/bin/env python3
"""Kills headless runs of the game at random moments and checks what they leave.

Each round starts `lanebattle --headless --autoplay N` on one writable folder,
kills it with SIGKILL after a random delay, then checks:
  - the save game_db.db passes SQLite's integrity check and holds its one row;
  - the campaign frontier is a real level and moved on by at most one level per
    battle the round reported as won (a half-written settlement would jump or
    stop between chapter and level);
  - every JSON document in the writable folder parses.
After the last round one more start must reach the city.

    tools/soak/kill9_soak.py [--rounds 1000] [--game build/default/lanebattle]
"""

import argparse
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

LEVELS_PER_CHAPTER = 14


def frontier(db_path):
    """(chapter, level, gold) of row 1, or None before the first start made it."""
    if not os.path.exists(db_path):
        return None
    con = sqlite3.connect(db_path)
    try:
        check = con.execute("pragma integrity_check").fetchone()[0]
        if check != "ok":
            raise AssertionError("integrity check: " + check)
        tables = [r[0] for r in con.execute("select name from sqlite_master where type='table'")]
        if "user" not in tables:
            return None  # killed before the first row was made: made next time
        rows = con.execute("select zhangjie, guanka, gold from user").fetchall()
        if len(rows) != 1:
            raise AssertionError("table user holds %d rows" % len(rows))
        return tuple(int(v) for v in rows[0])
    finally:
        con.close()


def position(chapter, level):
    return (chapter - 1) * LEVELS_PER_CHAPTER + level


def check_documents(folder):
    for root, _, files in os.walk(folder):
        for name in files:
            if name.endswith(".json"):
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    json.loads(f.read().decode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=1000)
    parser.add_argument("--game", default="build/default/lanebattle")
    parser.add_argument("--battles", type=int, default=14, help="battles each run would play")
    parser.add_argument("--longest", type=float, default=3.0, help="latest kill, in seconds after the start")
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    folder = tempfile.mkdtemp(prefix="lanebattle-soak-")
    db_path = os.path.join(folder, "game_db.db")
    wins_total = 0
    fresh_saves = 1
    still_rounds = 0
    started = time.time()
    before = None
    for n in range(1, args.rounds + 1):
        if still_rounds >= 5:
            # The frontier is where the shipped campaign ends: start a new save so kills keep meeting settlements.
            subprocess.run(["rm", "-rf", folder])
            os.makedirs(folder)
            before = None
            still_rounds = 0
            fresh_saves += 1
        delay = rng.uniform(0.02, args.longest)
        proc = subprocess.Popen(
            [args.game, "--headless", "--autoplay", str(args.battles), "--data-dir", folder],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            proc.wait(timeout=delay)
        except subprocess.TimeoutExpired:
            os.kill(proc.pid, signal.SIGKILL)
            proc.wait()
        out = proc.stdout.read()
        wins = sum(1 for line in out.splitlines() if line.startswith("autoplay: level") and " win " in line)
        wins_total += wins
        try:
            after = frontier(db_path)
            if after is not None:
                chapter, level, gold = after
                if not (1 <= level <= LEVELS_PER_CHAPTER and chapter >= 1):
                    raise AssertionError("frontier %d-%d is no level" % (chapter, level))
                if gold < 0:
                    raise AssertionError("gold %d" % gold)
                if before is not None:
                    moved = position(chapter, level) - position(before[0], before[1])
                    # A win whose line was cut by the kill may still have landed: one more.
                    if moved < 0 or moved > wins + 1:
                        raise AssertionError("frontier went from %d-%d to %d-%d with %d wins reported"
                                             % (before[0], before[1], chapter, level, wins))
                still_rounds = still_rounds + 1 if before == after[:2] else 0
                before = after[:2]
            check_documents(folder)
        except (AssertionError, sqlite3.Error, ValueError) as fault:
            print("round %d (killed after %.2f s): %s" % (n, delay, fault))
            print("the folder is kept: " + folder)
            return 1
        if n % 50 == 0:
            print("round %d: frontier %s, %d wins so far" % (n, "%d-%d" % before[:2] if before else "-", wins_total))
            sys.stdout.flush()
    final = subprocess.run([args.game, "--headless", "--seconds", "5", "--data-dir", folder],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if final.returncode != 0 or "after read_player_db_sqlite()" not in final.stdout:
        print("the start after the last kill did not reach the city (exit %d)" % final.returncode)
        print("the folder is kept: " + folder)
        return 1
    elapsed = time.time() - started
    print("%d kills on %d saves, %d battles won in between, no mixed progress, every document parses, "
          "the next start reached the city (%.0f s)" % (args.rounds, fresh_saves, wins_total, elapsed))
    subprocess.run(["rm", "-rf", folder])
    return 0


if __name__ == "__main__":
    sys.exit(main())
