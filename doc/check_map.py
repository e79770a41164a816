#!/usr/bin/env python3
"""Holds doc/ARCHITECTURE.md to the tree, both ways:

- every file under src/ is named in the map: by its path (`src/menu/pick_list.cpp`), by its
  file name when no other file under src/ has that name (`key_buffer.hpp`), or, for a .cpp and
  its .hpp, by their module name in backticks in the row of the folder table that is their
  folder's (`pick_list` in the row of `src/menu/`);
- every path the map names (under src/, tests/, cmake/, doc/, fuzz/, bench/, examples/) exists,
  every file name it gives in backticks as one of src/ (`tty.cpp`, `keys.hpp`) is a file under
  src/, and every name in backticks in a folder's row is a module of that folder (a .cpp or a
  .hpp of that name) or a name in its code (a function's, a struct's);
- the resets it lists are the resets of the modules above the seam, both ways;
- each row of the "Where to look" table gives the functions and structs it names in backticks
  in the code of one of the files it names;
- the seam's opening comment (src/console/platform.hpp), where the map sends a reader for the
  whole contract, lists every operation of the platform class.

Run from anywhere: python3 doc/check_map.py [MAP]. Prints what does not hold and exits 1."""

import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOP_FOLDERS = ("src", "tests", "cmake", "doc", "fuzz", "bench", "examples")
PATH = re.compile(r"(?<![\w./-])((?:%s)/[\w./-]*[\w/])" % "|".join(TOP_FOLDERS))
FILE_NAME = re.compile(r"`([\w-]+\.(?:cpp|hpp))`")
BACKTICKED = re.compile(r"`([^`]+)`")
FOLDER_ROW = re.compile(r"^\| `(src/[\w/]+/)` \|")


def source_files():
    listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "src"], check=True,
                            capture_output=True, text=True).stdout.split("\0")
    return sorted(f for f in listed if f and os.path.exists(os.path.join(ROOT, f)))


def folder_code(files, folder):
    """The text of each file of the folder (not of its subfolders)."""
    for f in files:
        if os.path.dirname(f) + "/" == folder:
            with open(os.path.join(ROOT, f), encoding="utf-8", errors="replace") as source:
                yield source.read()


def folder_rows(lines):
    """The folder table's rows: each folder with the names in backticks of its row's cell of
    what it owns."""
    rows = {}
    for line in lines:
        found = FOLDER_ROW.match(line)
        if found:
            cells = line.split(" | ")
            owns = cells[1] if len(cells) > 1 else ""
            rows[found.group(1)] = set(BACKTICKED.findall(owns))
    return rows


def check(map_path):
    with open(map_path, encoding="utf-8") as f:
        text = f.read()
    lines = text.splitlines()
    files = source_files()
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)
    rows = folder_rows(lines)
    problems = []

    # The tree in the map.
    for f in files:
        folder, name = os.path.split(f)
        stem, extension = os.path.splitext(name)
        if re.search(r"(?<![\w/])%s(?![\w])" % re.escape(f), text):
            continue
        if len(by_name[name]) == 1 and f"`{name}`" in text:
            continue
        if extension in (".cpp", ".hpp") and stem in rows.get(folder + "/", set()):
            continue
        problems.append(f"{f}: not named in the map")

    # The map in the tree.
    for number, line in enumerate(lines, 1):
        for path in PATH.findall(line):
            if not os.path.exists(os.path.join(ROOT, path)):
                problems.append(f"line {number}: {path} does not exist")
        for name in FILE_NAME.findall(line):
            if "/" not in name and name not in by_name:
                problems.append(f"line {number}: {name} is no file under src/")
        found = FOLDER_ROW.match(line)
        if found:
            folder = found.group(1)
            for name in sorted(rows[folder]):
                if not re.fullmatch(r"[a-z_0-9]+", name):
                    continue
                if any(os.path.exists(os.path.join(ROOT, folder, name + extension))
                       for extension in (".cpp", ".hpp")):
                    continue
                if not any(re.search(r"\b%s\b" % name, code)
                           for code in folder_code(files, folder)):
                    problems.append(f"line {number}: `{name}` is no file of {folder} and no "
                                    "name in its code")
    problems += resets(text, files)
    problems += where_to_look(text, by_name)
    problems += seam_opening()
    return problems


def resets(text, files):
    """The map lists the modules' resets that program_reset calls: each reset of the system
    above the seam is in the list, and each one listed is in src/ (the platform layer's own
    state is its own, not in the list)."""
    defined = set()
    for f in files:
        if f.startswith("src/platform/"):
            continue
        with open(os.path.join(ROOT, f), encoding="utf-8", errors="replace") as source:
            defined.update(re.findall(r"^void (\w+_reset)\(", source.read(), re.M))
    named = set(re.findall(r"`(\w+_reset)`", text.split("\n## The seam\n", 1)[0]))
    return ([f"{name} is a reset of src/ that the map does not list" for name in
             sorted(defined - named)] +
            [f"`{name}` is no reset of src/" for name in sorted(named - defined)])


def module_code(path):
    """The text of a file of src/ and of its .cpp or .hpp beside it."""
    stem = os.path.splitext(path)[0]
    code = ""
    for candidate in {path, stem + ".cpp", stem + ".hpp"}:
        if os.path.exists(os.path.join(ROOT, candidate)):
            with open(os.path.join(ROOT, candidate), encoding="utf-8", errors="replace") as f:
                code += f.read()
    return code


def where_to_look(text, by_name):
    """Each row of the "Where to look" table names files, and the functions and structs it
    gives in backticks (`move_bar`) are in the code of one of them."""
    section = text.split("\n## Where to look\n", 1)
    if len(section) < 2:
        return ["no \"Where to look\" section"]
    problems = []
    for line in section[1].split("\n## ", 1)[0].splitlines():
        cells = line.strip().strip("|").split(" | ")
        if len(cells) < 2 or cells[0].strip() in ("behaviour", "---|---"):
            continue
        names = BACKTICKED.findall(cells[-1])
        files = []
        for name in names:
            if name.startswith("src/"):
                files.append(name)
            else:
                files += by_name.get(name, [])
        codes = [module_code(f) for f in files]
        for name in names:
            if re.fullmatch(r"[a-z_][a-z0-9_]*", name) and not any(
                    re.search(r"\b%s\b" % name, code) for code in codes):
                problems.append(f"\"{cells[0].strip()}\": `{name}` is in none of the row's files")
    return problems


def seam_opening():
    """The map sends a reader to the seam's opening for its list of operations: every virtual
    function of the platform class is named there."""
    with open(os.path.join(ROOT, "src", "console", "platform.hpp"), encoding="utf-8") as f:
        header = f.read()
    opening = "\n".join(re.match(r"(?:(?://.*)?\n)*", header).group(0).splitlines())
    operations = re.findall(r"virtual[^;{(]*?\b(\w+)\s*\(", header)
    return [f"src/console/platform.hpp: its opening does not list {name}"
            for name in operations if not re.search(r"\b%s\b" % name, opening)]


def main():
    shown = sys.argv[1] if len(sys.argv) > 1 else "doc/ARCHITECTURE.md"
    problems = check(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, shown))
    for problem in problems:
        print(f"{shown}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
