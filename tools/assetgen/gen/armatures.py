"""Armature files (.ExportJson) and the pictures their bones show.

The skeletons, movements and drawings live in tools/assetgen/armature_art/; this
module decides which files exist, rasterises every part once (in parallel) and
writes the files.
"""

import concurrent.futures
import os
import subprocess
import tempfile

from armature_art import effects, structures, units
from armature_art.kit import PartSet, armature_file

SOLDIER_NUMBERS = (10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 30, 31, 32, 33, 34, 40, 41, 42, 43, 44)


def files(ps):
    """(path relative to the assets root, armature rig) for every armature file."""
    out = []
    for n in SOLDIER_NUMBERS:
        for number in (n, n + 100):  # enemy (red), then the player's (blue)
            out.append((f"action/sold{number}.ExportJson", units.build_soldier(ps, number)))
    for n in sorted(units.HEROES):
        out.append((f"action/hero{n}.ExportJson", units.build_hero(ps, n)))
    for n in sorted(structures.BUILDINGS):
        out.append((f"action/BuildH{n}.ExportJson", structures.build_building(ps, n)))
    for n in sorted(effects.HITS):
        out.append((f"ActTx/daji{n}.ExportJson", effects.build_hit(ps, n)))
    for n in sorted(effects.BUFFS):
        out.append((f"bd/bd{n}.ExportJson", effects.build_buff(ps, n)))
    out.append(("teacher/YinDXK.ExportJson", effects.build_pointer(ps)))
    out.append(("teacher/TouFYD.ExportJson", effects.build_drag_here(ps)))
    out.append(("uie/BaoSHC_M.ExportJson", effects.build_banner(ps)))
    out.append(("uie/XuanBingTX.ExportJson", effects.build_selection(ps)))
    return out


def rasterise(ctx, parts):
    """Runs rsvg-convert for every part whose drawing changed, several at a time."""
    todo = [p for p in parts if not ctx.up_to_date(p.path, p.svg(), p.width, p.height)]

    def one(part):
        target = ctx.out(part.path)
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
            f.write(part.svg())
            svg_path = f.name
        try:
            subprocess.run(["rsvg-convert", "-w", str(part.width), "-h", str(part.height), "-o",
                            target + ".tmp.png", svg_path], check=True)
            os.replace(target + ".tmp.png", target)
        finally:
            os.unlink(svg_path)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, ctx.jobs)) as pool:
        for future in [pool.submit(one, p) for p in todo]:
            future.result()


def build(ctx):
    ps = PartSet()
    entries = files(ps)
    rasterise(ctx, list(ps.parts.values()))
    for rel, rig in entries:
        ctx.write_json(rel, armature_file(rig))
