#!/usr/bin/env python3
"""Writes the content of chapters 2 to 7 into assets/: every level's waves
(guanka/levelSold<c>-<l>.json) and rewards (guanka/bounce<c>-<l>.json), the
trophy files (item/item_<n>.json), the battle hints of those levels
(fight_tishi.json), the chapters' names (txt.json), the enemy commander's pool (data/smartConfig.json) and the
second way to get every soldier (Sold.json "gotoZhangjie"/"gotoGuanka").

Chapter 1 is hand-written and left as it is; this script reads it only to
know what the player has met. The output is committed: the game reads the
files, not this script. Run it again after changing a table below:

    tools/campaign/make_campaign.py [--assets DIR]

Every level features the soldier on its button (the "guankaTX" code of
data/gameinit.json): about half of its army is that type, the rest are types
met before. A chapter's budget (the provisions the enemy's waves cost) opens
below the last level of the chapter before and rises to its own last level,
which sends a little of everything. The reasoning is in docs/campaign.md.
"""

import argparse
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
LEVELS = 14
CHAPTERS = 7
SIEGE = (13, 14)  # catapult, ballista
TITLE_TEXT = 240  # txt.json entry of chapter 1's name; the seven names take 240 to 246
COMMANDER_FROM = 7  # the enemy commander places units from this level of a chapter on
COMMANDER_SHARE = 1150  # provisions of the waves it takes the place of
LAST_LEVEL_SHARE = 0.85  # a chapter's last level sends everything it has met, so a little less of it
# Levels that tools/campaign/level_odds.py and full --report runs found harder or longer than the line around them
# (an army mix the scripted player meets badly): their budget times this.
LIGHTER = {(2, 7): 0.94, (2, 8): 0.92, (2, 11): 0.94, (2, 12): 0.88, (2, 13): 0.9, (2, 14): 0.94, (3, 7): 0.8, (3, 8): 0.85,
           (3, 11): 0.92, (3, 14): 0.92, (4, 11): 0.95, (4, 12): 0.88, (5, 9): 0.95, (5, 11): 0.95, (5, 13): 0.85,
           (5, 14): 0.92, (6, 7): 0.92, (6, 10): 0.86, (6, 11): 0.92, (6, 12): 0.92, (6, 13): 0.94, (7, 7): 0.9,
           (7, 8): 0.94, (7, 11): 0.92, (7, 12): 0.86}

# chapter -> (budget of level 1, budget of level 14, waves of level 1, waves of level 14, name, season)
CHAPTERS_PLAN = {
    2: (2900, 4100, 9, 12, "The Autumn March", "autumn"),
    3: (3050, 4350, 9, 12, "The Frozen Pass", "winter"),
    4: (3200, 4600, 10, 12, "The Red Desert", "desert"),
    5: (3350, 4850, 10, 13, "The Drowned Marsh", "marsh"),
    6: (3500, 5100, 10, 13, "The Ashen Hills", "ash"),
    7: (3650, 5350, 11, 14, "The Night Siege", "night"),
}

# Hints for the soldier a level features (by enemy type) and for each chapter.
TYPE_TIPS = {
    0: "Swordsmen rally when hurt: finish them fast.",
    1: "Spearmen push back: keep archers behind a line.",
    2: "Shield bearers are hard: crossbows break them.",
    3: "Axemen cleave a lane: do not crowd it.",
    4: "Halberdiers sweep three lanes: spread out.",
    5: "Archers shoot far: fast riders reach them.",
    6: "Crossbows break armour: hold shields back.",
    7: "Javelins slow you: answer them early.",
    8: "Slingers stun: let a tank take the stones.",
    9: "Bomb throwers hit three lanes: strike first.",
    10: "Light cavalry charges: spears stop it.",
    11: "Lancers grow stronger as they ride.",
    12: "Horse archers shoot on the move: ride them down.",
    13: "Catapults outrange all: break them at the source.",
    14: "Ballista bolts knock soldiers back.",
    15: "Fire mages burn groups: do not bunch up.",
    16: "Enemy healers mend: burst them down at once.",
    17: "War drums weaken your blows: drummers first.",
    18: "Shamans stun every third slam: tank in front.",
    19: "Warlocks slow you to a crawl: shoot them.",
}

CHAPTER_TIPS = {
    2: ("Autumn: ballistas and fire mages join them.", "Build your machines before you push."),
    3: ("Winter: healers and war drums join them.", "Save the hero's skill for a crowd."),
    4: ("The desert: shamans and warlocks march.", "Call your hero home before it falls."),
    5: ("The marsh: every lane is attacked at once.", "More machines, more soldiers later."),
    6: ("The ashen hills: the commander hits harder.", "Push one lane until its tower falls."),
    7: ("The night siege: the red king's whole army.", "Keep your provisions flowing."),
}

# Trophies of chapters 2 to 7, three per chapter (levels 5, 10 and 14); IconPre picks the picture.
TROPHIES = [
    ("Harvest Horn", "Blown by the red scouts over the autumn fields.", 1),
    ("Oak Leaf Banner", "The standard of the autumn march.", 2),
    ("Bronze Circlet", "Worn by the general of the autumn army.", 3),
    ("Frost Horn", "Found frozen in the snow of the pass.", 1),
    ("White Banner", "The winter guard's standard.", 2),
    ("Ice Crown", "The crown of the lord of the frozen pass.", 3),
    ("Desert Horn", "It calls the red riders over the dunes.", 1),
    ("Sun Banner", "The banner of the desert host.", 2),
    ("Sand King's Crown", "Taken from the oasis fortress.", 3),
    ("Reed Horn", "The marsh raiders' signal horn.", 1),
    ("Marsh Banner", "Pulled from the black water.", 2),
    ("Drowned Crown", "Lost in the marsh and found again.", 3),
    ("Ember Horn", "Still warm from the ashen hills.", 1),
    ("Ash Banner", "The standard of the hill forts.", 2),
    ("Iron Crown", "The warlord of the ashen hills wore it.", 3),
    ("Night Horn", "Its call opened the red city's gates.", 1),
    ("Moon Banner", "The red king's own banner.", 2),
    ("Red King's Crown", "The crown of the red king, taken at last.", 3),
]


def load(assets, rel):
    with open(os.path.join(assets, rel), encoding="utf-8") as f:
        return json.load(f)


def save(assets, rel, doc):
    path = os.path.join(assets, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def save_chapter_names(assets):
    """The campaign map's banner shows a chapter's name from txt.json 240 + chapter - 1 (chapter 1's is
    hand-written); the file keeps one entry a line, so it is written back in that form."""
    path = os.path.join(assets, "txt.json")
    doc = load(assets, "txt.json")
    for chapter, plan in CHAPTERS_PLAN.items():
        doc["Txt"][TITLE_TEXT + chapter - 1] = {"txt": plan[4]}
    with open(path, "w", encoding="utf-8") as f:
        f.write('{\n  "Txt": [\n' + ",\n".join("    " + json.dumps(e, ensure_ascii=False) for e in doc["Txt"]))
        f.write("\n  ]\n}\n")


def featured_types(settings):
    codes = [int(c) for c in settings["guankaTX"].split(",")]
    assert len(codes) == LEVELS * CHAPTERS, "guankaTX lists every level"
    return codes


def level_army(rng, featured, met, budget, costs, last_level):
    """The units of one level, in release order: about half the budget the featured type."""
    units = []
    spent = 0
    pool = sorted(met)
    # half the units are the featured type, but an expensive one (siege, mages) takes no more than about half of
    # the budget: a level of ballistas alone would be a wall
    mean = sum(costs[t] for t in pool) / len(pool)
    share = 0.5 if featured is None else min(0.5, 0.55 * mean / costs[featured])
    if featured in SIEGE:
        share *= 0.6  # siege engines outrange everything the player has: a third of the budget at most
    while spent < budget:
        if last_level:
            t = rng.choice(pool)
        elif rng.random() < share:
            t = featured
        else:
            t = rng.choice(pool)
        units.append(t)
        spent += costs[t]
    return units


def split_into_waves(rng, units, waves):
    """Growing waves: wave k gets a share proportional to k + 2, the last one the most."""
    weights = [k + 2 for k in range(waves)]
    total = sum(weights)
    out = []
    start = 0
    for k in range(waves):
        count = round(len(units) * sum(weights[: k + 1]) / total) - start
        count = max(count, 1)
        out.append(units[start : start + count])
        start += count
    out[-1].extend(units[start:])
    return [w for w in out if w]


def wave_entries(rng, waves, featured, chapter):
    entries = []
    t = rng.randint(10, 12)
    lanes_all = [1, 2, 3, 4]
    for k, units in enumerate(waves):
        # early waves keep to two or three lanes, later ones spread over all four
        spread = min(4, 2 + k // 2 + (1 if chapter >= 5 else 0))
        lanes = rng.sample(lanes_all, spread)
        line = [lanes[i % spread] if rng.random() < 0.7 else rng.choice(lanes) for i in range(len(units))]
        entries.append({"SepTime": t, "Line": ",".join(map(str, line)), "Type": ",".join(map(str, units))})
        t += rng.randint(11, 17)
    return entries


def rewards(chapter, level, running, unit_award, trophy_item):
    types, ids, nums = [0], [0], [400 + 100 * (running - 1)]
    if level in (3, 9):
        types.append(3), ids.append(0), nums.append(2 + chapter)
    if level in (4, 12):
        types.append(2), ids.append(0), nums.append(10)
    if level == 7:
        types.append(1), ids.append(0), nums.append(10 + 2 * chapter)
    if level == 14:
        types.append(1), ids.append(0), nums.append(30 + 5 * chapter)
    if trophy_item:
        types.append(4), ids.append(trophy_item), nums.append(1)
    for unit in unit_award:
        types.append(5), ids.append(unit), nums.append(1)
    return {"type": ",".join(map(str, types)), "id": ",".join(map(str, ids)), "num": ",".join(map(str, nums))}


def commander_pool():
    """Enemy types of the commander and the level (campaign position) that unlocks each.

    The pool of a level is every entry unlocked before it plus the first one unlocked there or later, so an
    entry that repeats an older type sits between the unlocks of new ones: the commander never sends a type
    before the level that features it. From chapter 5 on, a repeat of a strong type every chapter weighs its
    draw a little towards them."""
    pool = [(t, t + 1) for t in range(14)]  # chapter 1: the level buttons' types
    pool += [(10, 20), (12, 25), (14, 26), (15, 27), (11, 38), (16, 39), (17, 40), (18, 41), (13, 52), (19, 53)]
    pool += [(14, 70), (18, 84), (15, 98)]
    return ",".join(str(t) for t, _ in pool), ",".join(str(g) for _, g in pool)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--assets", default=os.path.join(HERE, "..", "..", "assets"))
    args = parser.parse_args()
    assets = os.path.normpath(args.assets)

    settings = load(assets, "data/gameinit.json")
    soldiers = load(assets, "Sold.json")
    costs = {t: soldiers["SoldType"][t]["cost"] for t in range(20)}
    codes = featured_types(settings)

    met = set()
    for level in range(1, LEVELS + 1):
        met.update(int(t) for t in load(assets, f"guanka/levelSold1-{level}.json")["LoadTypes"].split(","))

    # the ways to get each soldier: its chapter 1 level when that level awards it, then the levels of chapters
    # 2 to 7 that feature its type, so that the army's two "go" buttons lead to levels that award it
    featuring = {q: [] for q in range(20)}
    for running in range(LEVELS + 1, LEVELS * CHAPTERS + 1):
        code = codes[running - 1]
        if code != 99:
            featuring[code].append(((running - 1) // LEVELS + 1, (running - 1) % LEVELS + 1))
    ways = {}
    for q in range(20):
        entry = soldiers["SoldType"][q + 20]
        first = (int(entry["gotoZhangjie"].split(",")[0]), int(entry["gotoGuanka"].split(",")[0]))
        awarded = load(assets, f"guanka/bounce{first[0]}-{first[1]}.json")
        pairs = zip(awarded["type"].split(","), awarded["id"].split(","))
        keep = [first] if first[0] == 1 and ("5", str(q + 20)) in pairs else []
        ways[q] = (keep + featuring[q])[:2]
        assert len(ways[q]) == 2, f"soldier type {q} has fewer than two levels that award it"
    awards = {}
    for q, levels in ways.items():
        for c, l in levels:
            if c > 1:
                awards.setdefault((c, l), []).append(q + 20)

    hints = [h for h in load(assets, "fight_tishi.json")["Txt"] if h["guankaid_2"] <= LEVELS]
    hint_id = max(h["id"] for h in hints) + 1
    item_no = 4
    for chapter in range(2, CHAPTERS + 1):
        first, last, waves_first, waves_last, _name, _season = CHAPTERS_PLAN[chapter]
        for level in range(1, LEVELS + 1):
            running = (chapter - 1) * LEVELS + level
            rng = random.Random(chapter * 100 + level)
            code = codes[running - 1]
            last_level = code == 99
            featured = None if last_level else code
            if featured is not None:
                met.add(featured)
            share = (level - 1) / (LEVELS - 1)
            budget = round(first + (last - first) * share)
            if level >= COMMANDER_FROM:
                budget -= COMMANDER_SHARE  # the commander's units come on top of the waves from here on
            if last_level:
                budget = round(budget * LAST_LEVEL_SHARE)  # all types at once, siege and mages included
            budget = round(budget * LIGHTER.get((chapter, level), 1.0))
            waves = round(waves_first + (waves_last - waves_first) * share)
            units = level_army(rng, featured, met, budget, costs, last_level)
            entries = wave_entries(rng, split_into_waves(rng, units, waves), featured, chapter)
            loaded = sorted({t for e in entries for t in map(int, e["Type"].split(","))})
            save(assets, f"guanka/levelSold{chapter}-{level}.json",
                 {"TimesCnt": len(entries), "LoadTypes": ",".join(map(str, loaded)), "SoldInfo": entries})

            award = awards.get((chapter, level), [])
            trophy = None
            if level in (5, 10, 14):
                name, describe, icon = TROPHIES[item_no - 4]
                save(assets, f"item/item_{item_no}.json", {"IconPre": icon, "name": name, "describe": describe})
                trophy = item_no
                item_no += 1
            save(assets, f"guanka/bounce{chapter}-{level}.json", rewards(chapter, level, running, award, trophy))

            texts = []
            if level == 1:
                texts += list(CHAPTER_TIPS[chapter])
            if featured is not None:
                texts.append(TYPE_TIPS[featured])
            else:
                texts.append("The chapter's last battle: all the enemy has.")
            if level == 7:
                texts.append("The enemy commander now answers you.")
            for sort, txt in enumerate(texts, 1):
                hints.append({"id": hint_id, "guankaid_1": running, "guankaid_2": running, "sort": sort, "txt": txt})
                hint_id += 1
    save(assets, "fight_tishi.json", {"Txt": hints})
    save_chapter_names(assets)

    config = load(assets, "data/smartConfig.json")
    config["guankaDuiYingSold"], config["SoldDuiYingGuanka"] = commander_pool()
    save(assets, "data/smartConfig.json", config)

    # "gotoZhangjie"/"gotoGuanka" of player and enemy types alike
    for t, entry in enumerate(soldiers["SoldType"]):
        levels = ways[t % 20]
        entry["gotoZhangjie"] = ",".join(str(c) for c, _ in levels)
        entry["gotoGuanka"] = ",".join(str(l) for _, l in levels)
    save(assets, "Sold.json", soldiers)


if __name__ == "__main__":
    main()
