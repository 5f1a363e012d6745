#!/usr/bin/python3
"""Two game clients through one address (nginx) that quick-match, then wait for what the
server says when a node goes: prints "paired" once both have their side, then one line per
player with the first network frame it gets ("n*cl", "n*od", ...), "closed", or "silent" after 20 s. Usage:
    partners_apart.py HTTP_PORT"""
import json, sys

sys.dont_write_bytecode = True
sys.path.insert(0, sys.path[0] + "/../ops")
from players import Ws, guest  # noqa: E402


def first_network_frame(ws):
    try:
        while True:
            frame = ws.receive()
            if frame.startswith("n*") and not frame.startswith("n*mk%"):
                return frame
    except TimeoutError:
        return "silent"
    except (EOFError, OSError):
        return "closed"


def main():
    port = int(sys.argv[1])
    players = []
    for name in ("Gordafarid", "Esfandiar"):
        account = guest(port, name)
        ws = Ws(port)
        ws.send("p*gpd%" + json.dumps({"ID": str(account["id"]), "Nm": name, "Lv": 4, "Tk": account["token"],
                                       "Ch": [0, 2, 3], "ChL": [1, 1, 1], "ChS": [0, 0, 0], "ChW": [0, 0, 0]}))
        if not ws.receive().startswith("n*vn"):
            raise SystemExit(f"{name} was not introduced")
        players.append((name, ws))
    for _, ws in players:
        ws.send("n*fm")
    for _, ws in players:
        while not ws.receive().startswith("n*sm%"):
            pass
    print("paired", flush=True)
    for name, ws in players:
        ws.s.settimeout(20)
        print(name, first_network_frame(ws), flush=True)


main()
