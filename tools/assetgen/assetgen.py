#!/usr/bin/env python3
"""Builds the game's generated assets into an output folder.

Every module in gen/ has a build(ctx) function that writes its files through
ctx. Outputs are rebuilt only when what they are made from changed: each call
names its inputs (source text, parameters), and the tool keeps a digest of
them beside the outputs.
"""

import argparse
import hashlib
import importlib
import json
import os
import pkgutil
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


class Context:
    def __init__(self, out_dir, src_dir, jobs):
        self.out_dir = out_dir
        self.src_dir = src_dir  # tools/assetgen, where the sources live
        self.jobs = jobs
        self._digest_path = os.path.join(out_dir, ".assetgen-digests.json")
        try:
            with open(self._digest_path, encoding="utf-8") as f:
                self._digests = json.load(f)
        except (OSError, ValueError):
            self._digests = {}
        self.built = 0
        self.skipped = 0

    def out(self, rel):
        path = os.path.join(self.out_dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def source(self, rel):
        return os.path.join(self.src_dir, rel)

    def up_to_date(self, rel, *inputs):
        """True when rel exists and was made from the same inputs; records them otherwise."""
        h = hashlib.sha256()
        for item in inputs:
            h.update(item if isinstance(item, bytes) else str(item).encode("utf-8"))
            h.update(b"\0")
        digest = h.hexdigest()
        if self._digests.get(rel) == digest and os.path.exists(os.path.join(self.out_dir, rel)):
            self.skipped += 1
            return True
        self._digests[rel] = digest
        self.built += 1
        return False

    def write_text(self, rel, text):
        if self.up_to_date(rel, text):
            return
        path = self.out(rel)
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(tmp, path)

    def write_json(self, rel, value):
        self.write_text(rel, json.dumps(value, indent=1, ensure_ascii=False) + "\n")

    def svg_to_png(self, rel, svg_text, width, height):
        """Rasterises SVG text to a PNG of exactly width x height pixels."""
        if self.up_to_date(rel, svg_text, width, height):
            return
        path = self.out(rel)
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
            f.write(svg_text)
            svg_path = f.name
        try:
            subprocess.run(
                ["rsvg-convert", "-w", str(width), "-h", str(height), "-o", path + ".tmp.png", svg_path],
                check=True,
            )
            os.replace(path + ".tmp.png", path)
        finally:
            os.unlink(svg_path)

    def run_tool(self, rel, args, *inputs):
        """Runs a command that writes rel (its path is given as {out} in args)."""
        if self.up_to_date(rel, *(list(args) + list(inputs))):
            return
        path = self.out(rel)
        tmp = path + ".tmp" + os.path.splitext(path)[1]
        subprocess.run([a.replace("{out}", tmp) for a in args], check=True, stdout=subprocess.DEVNULL)
        os.replace(tmp, path)

    def copy_file(self, rel, source_path):
        with open(source_path, "rb") as f:
            data = f.read()
        if self.up_to_date(rel, data):
            return
        shutil.copyfile(source_path, self.out(rel))

    def save(self):
        tmp = self._digest_path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(self._digests, f, indent=0, sort_keys=True)
        os.replace(tmp, self._digest_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, help="output folder (the game's assets folder)")
    parser.add_argument("--only", action="append", help="run only these gen modules")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    ctx = Context(os.path.abspath(args.out), HERE, args.jobs)
    sys.path.insert(0, HERE)
    names = sorted(m.name for m in pkgutil.iter_modules([os.path.join(HERE, "gen")]))
    try:
        for name in names:
            if args.only and name not in args.only:
                continue
            module = importlib.import_module("gen." + name)
            module.build(ctx)
    finally:
        ctx.save()
    print(f"assetgen: {ctx.built} built, {ctx.skipped} up to date")


if __name__ == "__main__":
    main()
