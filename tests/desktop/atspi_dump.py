#!/usr/bin/python3
"""What assistive technology sees of a running program, through AT-SPI.

atspi_dump.py tree APPLICATION
    The application's accessible tree, one object a line, indented two spaces a level:
    its role, its name in double quotes and its number of children.
atspi_dump.py names APPLICATION SECONDS
    Listens that long and prints, one a line, the role and the new name of each object of the
    application whose name changed.
"""
import sys
import time

import pyatspi
from gi.repository import GLib


def application(name, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for candidate in pyatspi.Registry.getDesktop(0):
            if candidate is not None and candidate.name == name:
                return candidate
        time.sleep(0.1)
    sys.exit(f"no application {name} on the accessibility bus after {seconds} s")


def print_tree(node, depth=0):
    print(f'{"  " * depth}{node.getRoleName()} "{node.name}" {node.childCount}')
    for child in node:
        if child is not None:
            print_tree(child, depth + 1)


def print_name_changes(name, seconds):
    application(name)

    def changed(event):
        if event.source.getApplication().name == name:
            print(event.source.getRoleName(), event.source.name, flush=True)

    pyatspi.Registry.registerEventListener(changed, "object:property-change:accessible-name")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if sys.argv[1] == "tree":
        print_tree(application(sys.argv[2]))
    else:
        print_name_changes(sys.argv[2], float(sys.argv[3]))
