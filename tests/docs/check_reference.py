"""Fails unless the reference has every setting, and every id and code with its right number."""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# The tables in keys/ and crypto/ belong to objects that a host cannot reach.
FOLDERS_WITH_SETTINGS = ("core", "net", "ssh", "sftp")
SETTING = re.compile(r'(?:[sS]etting\(|\.name = |item\.name, )\s*"(\w+)"')

CONSTANT = r"CORVANESSH_(?:PROPERTY|METHOD|EVENT|ERROR)_\w+"
DEFINED = re.compile(rf"({CONSTANT}) = (-?\d+)")
DOCUMENTED = re.compile(rf"`({CONSTANT})`[\s|(]+(-?\d+)")


def read(path):
    return (ROOT / path).read_text(encoding="utf-8")


def settings():
    return {name for folder in FOLDERS_WITH_SETTINGS
            for source in (ROOT / "src" / folder).rglob("*.cpp")
            for name in SETTING.findall(read(source))}


def faults():
    reference = read("docs/reference.md")
    defined = set(DEFINED.findall(read("include/corvanessh/sftp.h")))
    documented = set(DOCUMENTED.findall(reference))
    names = settings()
    if not names:
        yield "No setting was found in the sources."
    for name in sorted(names):
        if not re.search(rf"`{name}\b", reference):
            yield f"The reference lacks the setting {name}."
    for name, number in sorted(defined - documented):
        yield f"The reference lacks {name} with its number, {number}."
    for name, number in sorted(documented - defined):
        yield f"The reference has {name} as {number}, and the header does not."


if __name__ == "__main__":
    sys.exit("\n".join(faults()) or None)
