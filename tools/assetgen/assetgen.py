#!/usr/bin/env python3
"""Builds the game's generated assets into an output folder.

Every module in gen/ has a build(ctx) function that writes its files through
ctx. Outputs are rebuilt only when what they are made from changed: each call
names its inputs (source text, parameters), and the tool keeps a digest of
them beside the outputs.

Rasterising and external tools (svg_to_png, run_tool) run on a pool of
ctx.jobs threads: their files are complete once the module's build() has
returned, or earlier after ctx.wait(). A module that fails keeps none of the
digests it recorded, so everything it was building is made again next time.
"""

import argparse
import concurrent.futures
import hashlib
import importlib
import json
import os
import pkgutil
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))


class AssetError(Exception):
    """A generator or one of its tools failed; the message names the output."""


class Context:
    def __init__(self, out_dir, src_dir, jobs):
        self.out_dir = out_dir
        self.src_dir = src_dir  # tools/assetgen, where the sources live
        self.jobs = max(1, jobs)
        self._digest_path = os.path.join(out_dir, ".assetgen-digests.json")
        try:
            with open(self._digest_path, encoding="utf-8") as f:
                self._digests = json.load(f)
        except (OSError, ValueError):
            self._digests = {}
        self.built = 0
        self.skipped = 0
        # rel -> the digest it had before this module replaced it (None: it had none)
        self._replaced = {}
        self._pending = []
        self._print_lock = threading.Lock()
        self._pool = concurrent.futures.ThreadPoolExecutor(max_workers=self.jobs) if self.jobs > 1 else None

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
        self._replaced.setdefault(rel, self._digests.get(rel))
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

        def job():
            with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
                f.write(svg_text)
                svg_path = f.name
            try:
                self._run(rel, ["rsvg-convert", "-w", str(width), "-h", str(height), "-o", path + ".tmp.png", svg_path])
                os.replace(path + ".tmp.png", path)
            finally:
                os.unlink(svg_path)
                _remove_quietly(path + ".tmp.png")

        self._submit(rel, job)

    def run_tool(self, rel, args, *inputs, check=None):
        """Runs a command that writes rel (its path is given as {out} in args).

        check, when given, is called with the path of the new file before it
        replaces rel; it raises to reject what the command made.
        """
        if self.up_to_date(rel, *(list(args) + list(inputs))):
            return
        path = self.out(rel)
        tmp = path + ".tmp" + os.path.splitext(path)[1]
        command = [a.replace("{out}", tmp) for a in args]

        def job():
            try:
                self._run(rel, command)
                if not os.path.exists(tmp):
                    raise AssetError(f"{rel}: {command[0]} succeeded but wrote nothing")
                if check:
                    check(tmp)
                os.replace(tmp, path)
            finally:
                _remove_quietly(tmp)

        self._submit(rel, job)

    def copy_file(self, rel, source_path):
        with open(source_path, "rb") as f:
            data = f.read()
        if self.up_to_date(rel, data):
            return
        path = self.out(rel)
        shutil.copyfile(source_path, path + ".tmp")
        os.replace(path + ".tmp", path)

    def wait(self):
        """Waits for the queued tool runs; raises AssetError naming every output that failed."""
        pending, self._pending = self._pending, []
        failures = []
        for rel, future in pending:
            try:
                future.result()
            except AssetError as e:
                failures.append(str(e))
            except Exception as e:  # a check, an OSError or a bug in a job: still name the output
                failures.append(f"{rel}: {type(e).__name__}: {e}")
        if failures:
            raise AssetError("\n".join(failures))

    def commit_module(self):
        self._replaced = {}

    def abandon_module(self):
        """Forgets what the failed module recorded, so its outputs count as stale."""
        try:
            self.wait()
        except AssetError:
            pass
        for rel, previous in self._replaced.items():
            if previous is None:
                self._digests.pop(rel, None)
            else:
                self._digests[rel] = previous
        self._replaced = {}

    def save(self):
        tmp = self._digest_path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(self._digests, f, indent=0, sort_keys=True)
        os.replace(tmp, self._digest_path)

    def close(self):
        if self._pool:
            self._pool.shutdown(wait=True)

    def _submit(self, rel, job):
        if self._pool:
            self._pending.append((rel, self._pool.submit(job)))
            return
        future = concurrent.futures.Future()
        try:
            future.set_result(job())
        except Exception as e:
            future.set_exception(e)
        self._pending.append((rel, future))

    def _run(self, rel, command):
        try:
            done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        except FileNotFoundError:
            raise AssetError(f"{rel}: {command[0]} is not installed (scripts/setup installs it)") from None
        message = done.stderr.strip()
        if done.returncode != 0:
            raise AssetError(f"{rel}: {command[0]} failed with exit code {done.returncode}: {message}")
        if message:
            with self._print_lock:
                print(f"assetgen: {rel}: {message}", file=sys.stderr)


def _remove_quietly(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, help="output folder (the game's assets folder)")
    parser.add_argument("--only", action="append", help="run only these gen modules")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    started = time.monotonic()
    os.makedirs(args.out, exist_ok=True)
    ctx = Context(os.path.abspath(args.out), HERE, args.jobs)
    sys.path.insert(0, HERE)
    names = sorted(m.name for m in pkgutil.iter_modules([os.path.join(HERE, "gen")]))
    unknown = sorted(set(args.only or []) - set(names))
    if unknown:
        parser.error(f"no gen module named {', '.join(unknown)}")
    failed = []
    try:
        for name in names:
            if args.only and name not in args.only:
                continue
            try:
                module = importlib.import_module("gen." + name)
                module.build(ctx)
                ctx.wait()
                ctx.commit_module()
            except AssetError as e:
                ctx.abandon_module()
                failed.append(name)
                print(f"assetgen: gen/{name}.py failed:\n{e}", file=sys.stderr)
            except Exception:
                ctx.abandon_module()
                failed.append(name)
                print(f"assetgen: gen/{name}.py failed:\n{traceback.format_exc()}", file=sys.stderr)
            except BaseException:
                ctx.abandon_module()  # interrupted: what it recorded may not have been written
                raise
    finally:
        ctx.close()
        ctx.save()
    elapsed = time.monotonic() - started
    print(f"assetgen: {ctx.built} built, {ctx.skipped} up to date in {elapsed:.1f}s")
    if failed:
        print(f"assetgen: failed modules: {', '.join(failed)}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
