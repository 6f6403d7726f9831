#!/usr/bin/env python3
"""Checks that every include in src/ stays inside what its library links.

The build gives each library an include path of its own (see src/CMakeLists.txt), so a header of
a library it does not link is not found. This finds what the compiler does not: a header reached
beside the including file or through "..", a header no compiled file includes yet, and the
system headers of FFmpeg and Qt, which sit on the compiler's default path. A Qt header belongs to
the module whose folder holds it; a library includes only the modules its map line says it
speaks (kestrin_headers(... SPEAKS ...)).

Usage: check-layers.py LAYER_MAP [--source-root DIR]
LAYER_MAP is layer-map.txt of a configured build; --source-root checks another copy of src/.
Prints one line per include that crosses a layer and exits 1 when there is any.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLED = re.compile(r'^\s*#\s*include\s*<([^>]+)>')

# System headers only one library may include: FFmpeg is spoken by the media layer's module
# alone.
OWNED_SYSTEM_HEADERS = [
    (re.compile(r'^lib(avformat|avcodec|avutil|avfilter|avdevice|swscale|swresample)/'), 'kestrin_ffmpeg', 'FFmpeg'),
]
QT_HEADER = re.compile(r'^Q[A-Za-z]*($|/)|^Qt[A-Za-z]*/')
QT_MODULE_PREFIX = re.compile(r'^(Qt[A-Za-z]+)/')


def read_map(path):
    roots, folders, sees, sources = {}, {}, defaultdict(list), defaultdict(list)
    speaks, qt_dirs = defaultdict(set), []
    with open(path, encoding='utf-8') as f:
        for line in f:
            kind, target, value = (line.rstrip('\n').split('\t') + [''])[:3]
            items = [v for v in value.split(';') if v]
            if kind == 'target':
                roots[target] = value
            elif kind == 'folder':
                folders[target] = value
            elif kind == 'sees':
                sees[target] = [os.path.normpath(v) for v in items]
            elif kind == 'sources':
                sources[target] = items
            elif kind == 'speaks':
                speaks[target] = {v for v in items if v != 'NOTFOUND'}
            elif kind == 'qtheaders':
                qt_dirs = items
    return roots, folders, sees, sources, speaks, qt_dirs


class Layers:
    def __init__(self, map_path):
        self.roots, folders, self.sees, sources, self.speaks, self.qt_dirs = read_map(map_path)
        self.src = os.path.commonpath(list(folders.values()))
        # Every header by the name it is spelled with, and every source, with their libraries.
        self.header_owner = {}
        for target, root in self.roots.items():
            for folder, _, files in os.walk(root):
                for name in files:
                    link = os.path.join(folder, name)
                    real = os.path.relpath(os.path.realpath(link), os.path.realpath(self.src))
                    self.header_owner[real] = target
        self.source_owners = defaultdict(set)
        for target, files in sources.items():
            for f in files:
                full = os.path.normpath(os.path.join(folders[target], f))
                rel = os.path.relpath(full, self.src)
                if not rel.startswith('..'):
                    self.source_owners[rel].add(target)
        self.visible = {}
        for target in self.roots:
            searched = set(self.sees.get(target, []))
            self.visible[target] = {t for t, r in self.roots.items() if os.path.normpath(r) in searched}

    def qt_module(self, header):
        """The Qt module a header of Qt belongs to, by its folder; None when no folder holds it."""
        prefixed = QT_MODULE_PREFIX.match(header)
        if prefixed:
            return prefixed.group(1)
        for folder in self.qt_dirs:
            module = os.path.basename(os.path.normpath(folder))
            if module.startswith('Qt') and os.path.isfile(os.path.join(folder, header)):
                return module
        return None

    def speakers(self, module):
        return sorted(t for t, spoken in self.speaks.items() if module in spoken)

    def owners(self, rel):
        if rel in self.header_owner:
            return {self.header_owner[rel]}
        return self.source_owners.get(rel, set())


def check_qt_header(layers, owners, header, where, problems):
    module = layers.qt_module(header)
    if module is None:
        problems.append(f'{where}: includes <{header}>, a header of no Qt module a library speaks')
        return
    if all(module in layers.speaks.get(owner, set()) for owner in owners):
        return
    speakers = layers.speakers(module)
    who = ' and '.join(speakers) if speakers else 'no library'
    problems.append(f'{where}: includes <{header}>: only {who} {"speaks" if len(speakers) == 1 else "speak"} {module}')


def check_file(layers, tree, rel, problems):
    owners = layers.owners(rel)
    if not owners:
        problems.append(f'src/{rel}: belongs to no library')
        return
    with open(os.path.join(tree, rel), encoding='utf-8', errors='replace') as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        where = f'src/{rel}:{number}'
        angled = ANGLED.match(line)
        if angled:
            for pattern, only, what in OWNED_SYSTEM_HEADERS:
                if pattern.match(angled.group(1)) and owners != {only}:
                    problems.append(f'{where}: includes <{angled.group(1)}>: only {only} speaks {what}')
            if QT_HEADER.match(angled.group(1)):
                check_qt_header(layers, owners, angled.group(1), where, problems)
            continue
        quoted = QUOTED.match(line)
        if not quoted:
            continue
        spelled = quoted.group(1)
        if '..' in spelled.split('/'):
            problems.append(f'{where}: includes "{spelled}", climbing folders; spell it from src/')
            continue
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), spelled))
        # The compiler looks beside the including file first, then on the include path.
        if os.path.isfile(os.path.join(tree, beside)):
            header = beside
        elif os.path.isfile(os.path.join(tree, spelled)):
            header = spelled
        else:
            problems.append(f'{where}: includes "{spelled}", which is no header of src/')
            continue
        header_owner = layers.header_owner.get(header)
        if header_owner is None:
            problems.append(f'{where}: includes "{spelled}", a header of no library')
            continue
        for owner in sorted(owners):
            if header_owner != owner and header_owner not in layers.visible[owner]:
                problems.append(f'{where}: includes "{spelled}" of {header_owner}, which {owner} does not link')


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('layer_map')
    parser.add_argument('--source-root')
    args = parser.parse_args()
    layers = Layers(args.layer_map)
    tree = args.source_root or layers.src
    problems = []
    for folder, _, files in os.walk(tree):
        for name in sorted(files):
            if name.endswith(('.h', '.cpp')):
                check_file(layers, tree, os.path.relpath(os.path.join(folder, name), tree), problems)
    for p in sorted(problems):
        print(p)
    if problems:
        print(f'{len(problems)} include(s) cross a layer', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
