#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

Every `#include "..."` in the tree is read. A folder may include itself and the folders of
lower layers only; two folders of the same layer stay apart. tests/, bench/ and fuzz/ sit
above everything and may include anything. A module is a .h/.cpp pair (or a lone file);
no two modules may reach each other through their includes. ARCHITECTURE.md names every
module of the floors, so the map stays true as modules are added.

  scripts/check_layers.py [ROOT]          check; exit 1 and say why on a fault
  scripts/check_layers.py --table [ROOT]  print the folder -> folder include counts,
                                          the module loops and the longest files

Python 3 standard library only.
"""

import os
import re
import subprocess
import sys
from collections import defaultdict

# Ground floor first. A folder may include the folders of lower layers.
LAYERS = [
    ["text"],
    ["decoders"],
    ["engine"],
    ["files"],
    ["settings"],
    ["cli", "ui"],
    ["app"],
]
# May include anything; nothing else may include them.
ABOVE_ALL = ["tests", "bench", "fuzz"]
SKIPPED_DIRS = {".git", ".ci", "packaging", "scripts", "data", "docs"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

RANK = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}
for folder in ABOVE_ALL:
    RANK[folder] = len(LAYERS)


def is_build_dir(name):
    return name.startswith("build") or name.startswith("cmake-build")


def source_files(root):
    """The C++ files of the tree: in a git work tree those git does not ignore (so no build
    folder, wherever it is), else every one outside the skipped folders."""
    listed = git_files(root)
    if listed is not None:
        for path in listed:
            top = path.split(os.sep)[0]
            if (path.endswith(SOURCE_SUFFIXES) and os.sep in path and top not in SKIPPED_DIRS
                    and os.path.isfile(os.path.join(root, path))):
                yield path
        return
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if not os.path.isdir(path) or top in SKIPPED_DIRS or is_build_dir(top):
            continue
        if top.startswith("."):
            continue
        for folder, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not is_build_dir(d) and not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def git_files(root):
    if not os.path.exists(os.path.join(root, ".git")):
        return None
    try:
        done = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others",
                               "--exclude-standard", "-z"], capture_output=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        return None
    names = (n for n in done.stdout.decode("utf-8", "replace").split("\0") if n)
    return sorted({os.path.normpath(n) for n in names})


def resolve(root, including, target):
    """The included file relative to the root, or None when it is not in the tree."""
    # The root, the including file's folder, and its top folder (tests/ includes its own
    # helpers as "text/test_text.h").
    bases = (root, os.path.join(root, os.path.dirname(including)),
             os.path.join(root, folder_of(including)))
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None


def read_includes(root):
    """(file, included file) for every include of a file in the tree."""
    edges = []
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for target in INCLUDE.findall(text):
            resolved = resolve(root, path, target)
            if resolved is not None:
                edges.append((path, resolved))
    return edges


def folder_of(path):
    return path.split(os.sep)[0]


def module_of(path):
    return os.path.splitext(path)[0]


def layer_faults(root, edges):
    faults = []
    unknown = sorted({folder_of(p) for p in source_files(root)} - set(RANK))
    for folder in unknown:
        faults.append(f"{folder}/ has no layer: add it to LAYERS in scripts/check_layers.py "
                      "and to ARCHITECTURE.md")
    for source, target in edges:
        a, b = folder_of(source), folder_of(target)
        if a == b or a not in RANK or b not in RANK or a in ABOVE_ALL:
            continue
        if b in ABOVE_ALL:
            faults.append(f"{source} includes {target}: nothing outside {b}/ may include it")
        elif RANK[b] > RANK[a]:
            faults.append(f"{source} includes {target}: {b}/ is a layer above {a}/")
        elif RANK[b] == RANK[a]:
            faults.append(f"{source} includes {target}: {a}/ and {b}/ share a layer and "
                          "stay apart")
    return faults


def strongly_connected(graph):
    """Tarjan's algorithm, iteratively; the components with more than one node."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def loops(edges, node_of):
    """The loops among the nodes (modules or folders) that `node_of` puts the files in."""
    graph = defaultdict(set)
    for source, target in edges:
        a, b = node_of(source), node_of(target)
        graph[a]
        graph[b]
        if a != b:
            graph[a].add(b)
    return strongly_connected(graph)


def module_loops(edges):
    return loops(edges, module_of)


def folder_loops(edges):
    return loops(edges, folder_of)


def print_table(root, edges):
    counts = defaultdict(int)
    for source, target in edges:
        a, b = folder_of(source), folder_of(target)
        if a != b:
            counts[(a, b)] += 1
    print("Includes between folders (including -> included: count)")
    for (a, b), n in sorted(counts.items(), key=lambda item: (RANK.get(item[0][0], 99),
                                                              item[0][0], item[0][1])):
        print(f"  {a:9} -> {b:9} {n:4}")
    print("Folder loops:", ", ".join(" <-> ".join(c) for c in folder_loops(edges)) or "none")
    print("Module loops:", "; ".join(" <-> ".join(c) for c in module_loops(edges)) or "none")
    sizes = []
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            sizes.append((sum(1 for _ in f), path))
    sizes.sort(reverse=True)
    print("Longest files (lines):")
    for lines, path in sizes[:8]:
        print(f"  {lines:5} {path}")


def unmapped_modules(root):
    """Modules of the floors that ARCHITECTURE.md does not name (as `stem`, `stem.h`...)."""
    path = os.path.join(root, "ARCHITECTURE.md")
    if not os.path.isfile(path):
        return ["ARCHITECTURE.md is missing"]
    with open(path, encoding="utf-8") as f:
        doc = f.read()
    named = set(re.findall(r"`([A-Za-z0-9_]+)(?:\.h|\.cpp)?`", doc))
    faults = []
    for folder in (f for floor in LAYERS for f in floor):
        directory = os.path.join(root, folder)
        if not os.path.isdir(directory):
            continue
        stems = {os.path.splitext(n)[0] for n in os.listdir(directory)
                 if n.endswith(SOURCE_SUFFIXES)}
        for stem in sorted(stems - named):
            faults.append(f"{folder}/{stem} is not in ARCHITECTURE.md: add a line on what it "
                          "holds under its folder")
    return faults


def main(argv):
    table = "--table" in argv
    args = [a for a in argv if a != "--table"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    edges = read_includes(root)
    if table:
        print_table(root, edges)
        return 0
    faults = layer_faults(root, edges)
    for loop in module_loops(edges):
        faults.append("modules include each other: " + " <-> ".join(loop))
    faults += unmapped_modules(root)
    for fault in faults:
        print("check_layers: " + fault, file=sys.stderr)
    if faults:
        print(f"check_layers: {len(faults)} fault(s); the layers are described in "
              "ARCHITECTURE.md", file=sys.stderr)
        return 1
    print(f"check_layers: {len(edges)} includes keep the layers, no module loop")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
