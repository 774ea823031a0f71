#!/usr/bin/env python3
"""Prints which host/ folders include headers of which, and exits 1 if the folders
include each other in a circle. The build keeps the direction too: each folder is a
library that sees only the headers of the folders below it."""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "host")
folder_of = {}
for folder in sorted(os.listdir(root)):
    path = os.path.join(root, folder)
    if os.path.isdir(path):
        for name in os.listdir(path):
            folder_of[name] = folder

uses = {}
for name, folder in folder_of.items():
    with open(os.path.join(root, folder, name), errors="ignore") as source:
        for line in source:
            match = re.match(r'#include "([^"]+)"', line)
            target = folder_of.get(os.path.basename(match.group(1))) if match else None
            if target and target != folder:
                uses.setdefault(folder, set()).add(target)

for folder in sorted(uses):
    print(f"{folder} -> {', '.join(sorted(uses[folder]))}")

state = {}
def circle(folder, trail):
    state[folder] = "open"
    for target in sorted(uses.get(folder, ())):
        if state.get(target) == "open":
            return trail + [folder, target]
        if target not in state:
            found = circle(target, trail + [folder])
            if found:
                return found
    state[folder] = "done"
    return None

for folder in sorted(uses):
    if folder not in state:
        found = circle(folder, [])
        if found:
            print("circle: " + " -> ".join(found[found.index(found[-1]):]))
            sys.exit(1)
print("no circle")
