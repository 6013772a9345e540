#!/usr/bin/env python3
"""Fails when a folder of src/ includes a header of a folder above it, or of a folder beside it on
its own layer, or when a folder is on no layer. A lower layer never knows a higher one: the core
is built and tested without the interface's transport, and the window without the devserver.

Usage: check_layers.py [SRC_DIR]   (default: the src/ folder next to this script's folder)
The same order is drawn in docs/architecture.md; change both together."""
import re
import sys
from pathlib import Path

# Lowest first. A folder may include its own headers and those of any lower layer.
LAYERS = [
    ["common"],
    ["http", "store", "assets"],
    ["search", "photos", "weather", "export"],
    ["import", "sync"],
    ["api"],
    ["host"],
]

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"/]+)/[^"]+"', re.MULTILINE)
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h", ".cc", ".in"}


def layer_of() -> dict[str, int]:
    return {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}


def faults(src: Path) -> list[str]:
    ranks = layer_of()
    found = []
    for folder in sorted(p for p in src.iterdir() if p.is_dir()):
        if folder.name not in ranks:
            found.append(f"src/{folder.name}/ is on no layer: add it to LAYERS in {Path(__file__).name} "
                         "and to docs/architecture.md")
            continue
        for file in sorted(folder.rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES:
                continue
            text = file.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                # Its own folder, a library's header ("nlohmann/json.hpp"), or a folder on no
                # layer, which is reported once above.
                if target == folder.name or target not in ranks:
                    continue
                line = text.count("\n", 0, match.start()) + 1
                where = f"{file.relative_to(src.parent)}:{line}"
                if ranks[target] > ranks[folder.name]:
                    found.append(f"{where}: {folder.name} includes {target}, a higher layer")
                elif ranks[target] == ranks[folder.name]:
                    found.append(f"{where}: {folder.name} includes {target}, beside it on the same layer")
    return found


def main() -> int:
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    found = faults(src)
    for fault in found:
        print(fault, file=sys.stderr)
    if found:
        print("layers (lowest first): " + " < ".join(", ".join(f) for f in LAYERS), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
