#!/usr/bin/env python3
"""Holds the #include lines of the tree to the directions that
docs/architecture.md allows.

The rooms and what each may include are read from the table under
"## Allowed directions" in that page; a room may always include its own
headers and the two seam headers, platform/winapi.h and
platform/handset_shell.h. The game's folders may include each other and the
seam only. Prints every include that goes another way and exits 1 if any
does.
"""
import pathlib
import re
import sys

SEAM = {"platform/winapi.h", "platform/handset_shell.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def allowed_directions(page):
    """{room: set of rooms it may include}, from the page's table."""
    text = page.read_text(encoding="utf-8")
    section = text.split("## Allowed directions", 1)
    if len(section) != 2:
        sys.exit(f"{page}: no '## Allowed directions' section")
    rooms = {}
    for line in section[1].splitlines():
        if line.startswith("## "):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 2 or not cells[0].startswith("`"):
            continue
        room = cells[0].strip("`")
        targets = set(re.findall(r"`([^`]+)`", cells[1]))
        rooms[room] = targets
    if not rooms:
        sys.exit(f"{page}: the table of allowed directions is empty")
    for room, targets in rooms.items():
        unknown = targets - rooms.keys()
        if unknown:
            sys.exit(f"{page}: {room} may include unknown rooms {sorted(unknown)}")
    return rooms


def room_of(path, rooms):
    """The room a path of the tree belongs to, or None."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) >= 3 and parts[0] == "platform" and f"platform/{parts[1]}" in rooms:
        return f"platform/{parts[1]}"
    if parts and parts[0] in rooms:
        return parts[0]
    return None


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    rooms = allowed_directions(top / "docs" / "architecture.md")
    faults = []
    checked = 0
    for room in sorted(rooms):
        folder = top / room
        if not folder.is_dir():
            faults.append(f"{room}: named in docs/architecture.md but not in the tree")
            continue
        for source in sorted(folder.rglob("*")):
            if source.suffix not in (".h", ".cpp") or room_of(source.relative_to(top).as_posix(), rooms) != room:
                continue
            checked += 1
            for included in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
                if included in SEAM:
                    continue
                target = room_of(included, rooms)
                if target is None:
                    if "/" in included and (top / included).exists():
                        faults.append(f"{source.relative_to(top)}: includes {included}, which is in no room")
                    continue
                if target != room and target not in rooms[room]:
                    faults.append(f"{source.relative_to(top)}: {room} includes {included} ({target})")
    # Every folder of the platform is a room, so nothing escapes the check.
    for folder in sorted((top / "platform").iterdir()):
        if folder.is_dir() and f"platform/{folder.name}" not in rooms:
            faults.append(f"platform/{folder.name}: a folder that docs/architecture.md does not name")
    for fault in faults:
        print(fault)
    print(f"{checked} files checked, {len(faults)} include(s) against the allowed directions")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
