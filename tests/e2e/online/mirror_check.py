#!/usr/bin/env python3
"""The battle event logs of the two clients of one online battle mirror each other: the same
moves and health changes, turn by turn, with sides swapped (one client's team 0 is the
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


def by_turn(keyed):
    """Each battle's turns in order, each turn's events as a sorted list: within a turn each
    client ticks its own squad's statuses first, so the two logs may list them apart."""
    turns = []
    for (battle, turn), k in keyed:
        if not turns or turns[-1][0] != (battle, turn):
            turns.append(((battle, turn), []))
        turns[-1][1].append(k)
    return [(at, sorted(ks, key=repr)) for at, ks in turns]


def main(a_path, b_path):
    def keyed(path, swap):
        return [((e.get("battle"), e.get("turn")), k) for e in events(path) for k in [key(e, swap)] if k]
    a, b = keyed(a_path, False), keyed(b_path, True)
    moves = sum(1 for _, k in a if k[0] == "move")
    if moves < 2:
        print("too few moves in", a_path, moves)
        return 1
    ta, tb = by_turn(a), by_turn(b)
    for (at, x), (bt, y) in zip(ta, tb):
        if at != bt or x != y:
            print("turn %s differs: %s vs %s" % (at, x, y))
            return 1
    if len(a) != len(b) or len(ta) != len(tb):
        print("one log is longer: %d vs %d events" % (len(a), len(b)))
        return 1
    print("%d events mirror, %d moves" % (len(a), moves))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
