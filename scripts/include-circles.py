#!/usr/bin/env python3
# Fails when the files of host/ and host/reader/ include each other in a circle.
#
# A file and its header are one node (Player.cpp with Player.h), and so is a source file that defines
# methods of a class declared in another header (ComfortsDraw.cpp with Comforts.h): such a file is a part
# of that class, whatever it is called. An arrow goes from a node to every node whose header it includes,
# and to the header of every class it declares ahead ("class TPlayer;"), which stands for an include that
# would close the circle. A circle is printed as the path of files round it, and the status is 1.
#
#   scripts/include-circles.py [ROOT] [FOLDER...]   (default: the repository, host host/reader)
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CLASS = re.compile(r'^(?:class|struct)\s+(T\w+)\b[^;]*$', re.M)
AHEAD = re.compile(r'^(?:class|struct)\s+(T\w+)\s*;', re.M)
# A definition begins its line; a call of a static method is indented.
METHOD = re.compile(r'^(?![ \t])[\w:<>,*& ]*?\b(T\w+)::~?\w+\s*\(', re.M)


def Main():
    Root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    Folders = sys.argv[2:] or ["host", "host/reader"]
    Files = {}
    for Folder in Folders:
        for Name in sorted(os.listdir(os.path.join(Root, Folder))):
            if Name.endswith((".h", ".cpp")):
                Path = Folder + "/" + Name
                with open(os.path.join(Root, Path), encoding="utf-8") as Source:
                    Files[Path] = Source.read()
    # The header that declares each class.
    Declared = {}
    for Path, Text in Files.items():
        if Path.endswith(".h"):
            for Class in CLASS.findall(Text):
                Declared.setdefault(Class, Path)

    # Each file's node: its header's, else the header of the classes whose methods it defines.
    Parent = {Path: Path for Path in Files}

    def Find(Path):
        while Parent[Path] != Path:
            Parent[Path] = Parent[Parent[Path]]
            Path = Parent[Path]
        return Path

    def Join(A, B):
        Parent[Find(A)] = Find(B)

    for Path, Text in Files.items():
        if not Path.endswith(".cpp"):
            continue
        Own = Path[: -len(".cpp")] + ".h"
        if Own in Files:
            Join(Path, Own)
        for Class in set(METHOD.findall(Text)):
            if Class in Declared:
                Join(Path, Declared[Class])

    Arrows = {}
    for Path, Text in Files.items():
        Reached = [(Included, "includes") for Included in INCLUDE.findall(Text)]
        Reached += [(Declared[Class], "declares ahead %s of" % Class) for Class in AHEAD.findall(Text) if Class in Declared]
        for Included, How in Reached:
            if Included in Files and Find(Included) != Find(Path):
                Arrows.setdefault(Find(Path), {}).setdefault(Find(Included), (Path, How, Included))

    # Depth-first search for an arrow back onto the path being walked.
    State = {}
    for Start in sorted(set(map(Find, Files))):
        if Start in State:
            continue
        Walk = [(Start, iter(sorted(Arrows.get(Start, {}))))]
        State[Start] = "open"
        while Walk:
            Node, Next = Walk[-1]
            To = next(Next, None)
            if To is None:
                State[Node] = "done"
                Walk.pop()
                continue
            if State.get(To) == "open":
                Circle = [Step for Step, _ in Walk]
                Circle = Circle[Circle.index(To):] + [To]
                print("include circle:", file=sys.stderr)
                for From, Into in zip(Circle, Circle[1:]):
                    print("  %s %s %s" % Arrows[From][Into], file=sys.stderr)
                return 1
            if To not in State:
                State[To] = "open"
                Walk.append((To, iter(sorted(Arrows.get(To, {})))))
    print("no include circle among the files of " + ", ".join(Folders))
    return 0


if __name__ == "__main__":
    sys.exit(Main())
