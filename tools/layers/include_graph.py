#!/usr/bin/env python3
"""Prints which folders of a source tree include which, and fails on a circle.

    include_graph.py ROOT [--dot]

ROOT is a folder such as game/ whose sub-folders are modules; an include of
"<ROOT name>/<folder>/..." from a file of another folder is an edge. A file
directly in ROOT (main.cpp) is no module and is left out. Exit status 1 when
the folders include each other in a circle, which is then printed.
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def folder_graph(root: pathlib.Path) -> dict[str, dict[str, int]]:
    graph: dict[str, dict[str, int]] = {}
    prefix = root.name + "/"
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or len(path.relative_to(root).parts) < 2:
            continue
        source = path.relative_to(root).parts[0]
        edges = graph.setdefault(source, {})
        try:
            text = path.read_text(encoding="utf-8", errors="replace")
        except OSError as error:
            print(f"{path}: cannot be read ({error})", file=sys.stderr)
            continue
        for included in INCLUDE.findall(text):
            if not included.startswith(prefix):
                continue
            parts = included[len(prefix):].split("/")
            if len(parts) < 2 or parts[0] == source:
                continue
            edges[parts[0]] = edges.get(parts[0], 0) + 1
    return graph


def find_circle(graph: dict[str, dict[str, int]]) -> list[str]:
    """One circle as a list of folders (first == last), or [] when there is none."""
    state: dict[str, int] = {}  # 1 on the walk's path, 2 done
    path: list[str] = []

    def walk(node: str) -> list[str]:
        state[node] = 1
        path.append(node)
        for target in sorted(graph.get(node, {})):
            if state.get(target) == 1:
                return path[path.index(target):] + [target]
            if target not in state:
                found = walk(target)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return []

    for node in sorted(graph):
        if node not in state:
            found = walk(node)
            if found:
                return found
    return []


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root", type=pathlib.Path)
    parser.add_argument("--dot", action="store_true", help="print the graph in Graphviz form")
    args = parser.parse_args()
    if not args.root.is_dir():
        print(f"{args.root}: no such folder", file=sys.stderr)
        return 2
    graph = folder_graph(args.root.resolve())
    if args.dot:
        print("digraph includes {")
        for source in sorted(graph):
            for target, count in sorted(graph[source].items()):
                print(f'  "{source}" -> "{target}" [label={count}];')
        print("}")
    else:
        for source in sorted(graph):
            uses = ", ".join(f"{target} ({count})" for target, count in sorted(graph[source].items()))
            print(f"{source} -> {uses or '-'}")
    circle = find_circle(graph)
    if circle:
        print("circle: " + " -> ".join(circle), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
