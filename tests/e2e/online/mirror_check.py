#!/usr/bin/env python3
"""The battle event logs of the two clients of one online battle mirror each other: the same
moves and health changes in the same order, with sides swapped (one client's team 0 is the
other's team 1), and the same result."""
import json
import sys


def events(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line:
                out.append(json.loads(line))
    return out


def key(e, swap):
    side = e.get("side")
    if side is not None and swap:
        side = 1 - side
    if e["ev"] == "move":
        return ("move", side, e["pawn"], e["ability"], e["target"], e["damage"])
    if e["ev"] == "health":
        return ("health", side, e["pawn"], round(e["health"], 3))
    if e["ev"] == "death":
        return ("death", side, e["pawn"])
    if e["ev"] == "end":
        return ("end", e["result"])
    return None


def main(a_path, b_path):
    a = [k for k in (key(e, False) for e in events(a_path)) if k]
    b = [k for k in (key(e, True) for e in events(b_path)) if k]
    moves = sum(1 for k in a if k[0] == "move")
    if moves < 2:
        print("too few moves in", a_path, moves)
        return 1
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            print("event %d differs: %s vs %s" % (i, x, y))
            return 1
    if len(a) != len(b):
        print("one log is longer: %d vs %d events" % (len(a), len(b)))
        return 1
    print("%d events mirror, %d moves" % (len(a), moves))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
