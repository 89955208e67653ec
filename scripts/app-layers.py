#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How the program's folders reach each other, read from the object files.

A file refers to another when it uses a symbol the other defines (strong
definitions only: inline code of a header is no file's). Meta-object code,
which the build keeps in one object, counts as the file that defines the
class's other members. Prints, for every pair of app/ folders, the files that
refer across, the references into each folder from the others, and the files
of the largest closed circle (files that all reach each other).

    scripts/app-layers.py [build-dir] [--circle]
"""
import os
import re
import subprocess
import sys
from collections import defaultdict


def symbols(obj):
    out = subprocess.run(["nm", "-P", obj], capture_output=True, text=True, check=True).stdout
    defined, used = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2:
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            used.add(name)
        elif kind in "TDBRG" and kind.isupper():
            defined.add(name)
    return defined, used


def demangle(names):
    names = list(names)
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(names, out))


def owner_class(text):
    # "Foo::bar(int) const" -> "Foo"; "vtable for Foo" -> "Foo"
    for prefix in ("vtable for ", "typeinfo for ", "typeinfo name for "):
        if text.startswith(prefix):
            return text[len(prefix):]
    text = re.sub(r"\(.*$", "", text)
    return text.rsplit("::", 1)[0] if "::" in text else None


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = args[0] if args else "build"
    root = os.path.join(build, "app", "CMakeFiles", "QuarrixApp.dir")
    objs = []
    for dirpath, _, files in os.walk(root):
        for f in files:
            if f.endswith(".o"):
                objs.append(os.path.join(dirpath, f))
    moc = [o for o in objs if "QuarrixApp_autogen" in o]
    # An object whose source has moved or gone is left over from an older build.
    app = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app")
    files = [o for o in objs if o not in moc
             and os.path.exists(os.path.join(app, os.path.relpath(o, root)[:-2]))]

    def name(o):
        return os.path.relpath(o, root)[:-2]

    defined_by, uses = {}, {}
    class_file = {}
    for o in files:
        d, u = symbols(o)
        uses[name(o)] = u
        for s in d:
            defined_by[s] = name(o)
        for s, text in demangle(d).items():
            c = owner_class(text)
            if c:
                class_file.setdefault(c, name(o))
    for o in moc:
        d, u = symbols(o)
        for s, text in demangle(d).items():
            c = owner_class(text)
            if c in class_file:
                defined_by.setdefault(s, class_file[c])

    def folder(f):
        return f.split("/")[0]

    edges = defaultdict(set)
    for f, u in uses.items():
        for s in u:
            g = defined_by.get(s)
            if g and g != f:
                edges[f].add(g)

    pairs = defaultdict(int)
    for f, targets in edges.items():
        for g in targets:
            if folder(f) != folder(g):
                pairs[(folder(f), folder(g))] += 1
    folders = sorted({folder(f) for f in uses})
    print("file references between folders (row refers to column):")
    print("%-10s" % "" + "".join("%9s" % c for c in folders))
    for r in folders:
        print("%-10s" % r + "".join("%9s" % (pairs.get((r, c), "") if r != c else "-") for c in folders))
    for c in folders:
        into = sum(n for (a, b), n in pairs.items() if b == c)
        print("into %-9s %d" % (c + "/", into))
    both = sum(1 for a in folders for b in folders if a < b and pairs.get((a, b)) and pairs.get((b, a)))
    print("folder pairs reaching each other both ways: %d of %d" % (both, len(folders) * (len(folders) - 1) // 2))

    # Tarjan's strongly connected components, iteratively.
    index, low, on, stack, comps = {}, {}, set(), [], []
    counter = [0]
    nodes = sorted(uses)
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on.add(start)
        while work:
            v, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(edges[w]))))
                    advanced = True
                    break
                if w in on:
                    low[v] = min(low[v], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                comp = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    comp.append(w)
                    if w == v:
                        break
                comps.append(comp)
    biggest = max(comps, key=len)
    print("largest closed circle: %d files of %d" % (len(biggest), len(nodes)))
    if "--circle" in sys.argv:
        for f in sorted(biggest):
            print("  " + f)


if __name__ == "__main__":
    main()
