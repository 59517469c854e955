#!/usr/bin/env python3
"""Checks that every folder includes only headers of its own layer or the layers below it.

usage: check_layers.py [--tree DIR] [--count]

The order is the table under "## Layers" in the top README: one row a layer, the top layer
first, its first column the layer's folders in backticks. Folders of one layer may include each
other, but no folders may form a circle of includes. Every production .h/.cpp of the tree counts;
tests (*_test.cpp) and test support (testing/ rooms) run on the client as the composition root
sets it up and may use any folder. An include is resolved from the repository root, then from the
including file's folder and the folders above it, then by a unique file name; includes of no
project header are passed over.
--tree checks another tree against this README's order; --count prints the totals and the largest
circle instead of failing.
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"\n]+)"', re.M)
TEST_FILE = re.compile(r'(_test\.cpp$|(^|/)testing/)')


def read_order(readme):
    """The folders' levels from the README's layer table, the ground at 0."""
    with open(readme, encoding='utf-8') as f:
        text = f.read()
    section = re.search(r'^## Layers\n(.*?)(?=^## |\Z)', text, re.M | re.S)
    if not section:
        sys.exit(f'{readme}: no "## Layers" section')
    rows = [line for line in section.group(1).splitlines() if line.startswith('|')]
    rows = [r for r in rows[2:]]  # past the head and its rule
    levels = {}
    for i, row in enumerate(rows):
        first = row.strip('|').split('|')[0]
        for folder in re.findall(r'`([^`/]+)/?`', first):
            if folder in levels:
                sys.exit(f'{readme}: folder {folder} is in two layers')
            levels[folder] = len(rows) - 1 - i
    if not levels:
        sys.exit(f'{readme}: the layer table names no folder')
    return levels


def tree_files(tree):
    try:
        out = subprocess.check_output(['git', 'ls-files', '-co', '--exclude-standard', '-z'], cwd=tree,
                                      stderr=subprocess.DEVNULL)
        files = [f for f in out.decode().split('\0') if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for root, dirs, names in os.walk(tree):
            dirs[:] = [d for d in dirs if not d.startswith(('build', '.git'))]
            files += [os.path.relpath(os.path.join(root, n), tree) for n in names]
    return sorted(f for f in files if f.endswith(SOURCE_EXT) and not f.startswith('build')
                  and os.path.isfile(os.path.join(tree, f)))


def resolver(files):
    known = set(files)
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)

    def resolve(src, inc):
        norm = os.path.normpath(inc)
        if norm in known:
            return norm
        folder = os.path.dirname(src)
        while folder:
            cand = os.path.normpath(os.path.join(folder, inc))
            if cand in known:
                return cand
            folder = os.path.dirname(folder)
        cands = by_name.get(os.path.basename(inc), [])
        return cands[0] if len(cands) == 1 else None

    return resolve


def circles(edges):
    """The strongly connected sets of more than one folder (Tarjan's walk)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def main():
    args = sys.argv[1:]
    tree = HERE
    if '--tree' in args:
        tree = os.path.abspath(args[args.index('--tree') + 1])
    count = '--count' in args
    levels = read_order(os.path.join(HERE, 'README.md'))
    files = tree_files(tree)
    resolve = resolver(files)
    problems, up = [], 0
    edges, witness = {}, {}
    for src in files:
        top = src.split('/')[0]
        if '/' not in src or TEST_FILE.search(src):
            continue
        with open(os.path.join(tree, src), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            target = resolve(src, inc)
            if not target or '/' not in target:
                continue
            dest = target.split('/')[0]
            if dest == top:
                continue
            if top not in levels or dest not in levels:
                problems.append(f'{src}: includes "{inc}" of {dest}/, a folder without a layer'
                                if top in levels else f'{src}: its folder {top}/ has no layer')
                continue
            edges.setdefault(top, set()).add(dest)
            witness.setdefault((top, dest), f'{src}: #include "{inc}"')
            if levels[dest] > levels[top]:
                up += 1
                problems.append(f'{src}: includes "{inc}", which runs up from {top}/ to {dest}/')
    rings = circles(edges)
    for ring in rings:
        inside = [witness[(a, b)] for a in ring for b in ring if (a, b) in witness]
        problems.append('folders in a circle of includes: ' + ', '.join(ring) + '\n    ' + '\n    '.join(inside))
    if count:
        largest = max(rings, key=len) if rings else []
        print(f'includes running up: {up}')
        print(f'largest circle: {len(largest)} folders' + (f' ({", ".join(largest)})' if largest else ''))
        return 0
    if problems:
        print('\n'.join(sorted(set(p for p in problems if not p.startswith('folders')))
                        + [p for p in problems if p.startswith('folders')]), file=sys.stderr)
        print(f'layer check: {len(problems)} problems (order: the "## Layers" table of README.md)', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
