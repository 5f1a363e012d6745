#!/usr/bin/python3
"""Game clients for the operator's-view check: each makes a guest account on its node, opens
the game socket, introduces itself with its session, and stays connected until stdin closes.
Pairs of players ask for a quick match and relay one frame. Usage:
    players.py HTTP_PORT:NAME[:match] ...   (prints "ready" once everyone is in place)"""
import base64, json, os, socket, struct, sys, time, urllib.request


class Ws:
    def __init__(self, port):
        self.s = socket.create_connection(("127.0.0.1", port), timeout=5)
        key = base64.b64encode(os.urandom(16)).decode()
        self.s.sendall((f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                        f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                        "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += self.s.recv(1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise SystemExit(f"no upgrade: {head!r}")

    def send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        n = len(data)
        header = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0x80 | 126]) + struct.pack(">H", n))
        self.s.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        out = b""
        while len(out) < n:
            chunk = self.s.recv(n - len(out))
            if not chunk:
                raise EOFError
            out += chunk
        return out

    def receive(self):
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            if b0 & 0x0F == 0x9:  # ping: answered, then keep reading
                self.s.sendall(bytes([0x8A, 0x80]) + os.urandom(4))
                continue
            return payload.decode()


def guest(port, name):
    body = json.dumps({"androidId": "ops-" + name, "password": "pw-" + name + str(time.time())}).encode()
    request = urllib.request.Request(f"http://127.0.0.1:{port}/api/guest", body, {"Content-Type": "application/json"})
    return json.load(urllib.request.urlopen(request, timeout=5))


def main():
    players = []
    for player_arg in sys.argv[1:]:
        port, name, *rest = player_arg.split(":")
        account = guest(int(port), name)
        ws = Ws(int(port))
        # A new player's own squad, which the referee accepts.
        profile = {"ID": str(account["id"]), "Nm": name, "Lv": 4, "Tk": account["token"],
                   "Ch": [0, 2, 3], "ChL": [1, 1, 1], "ChS": [0, 0, 0], "ChW": [0, 0, 0]}
        ws.send("p*gpd%" + json.dumps(profile))
        answer = ws.receive()
        if not answer.startswith("n*vn"):
            raise SystemExit(f"{name} was not introduced: {answer}")
        players.append((ws, bool(rest)))
    seekers = [ws for ws, match in players if match]
    for ws in seekers:
        ws.send("n*fm")
    sides = {}
    for ws in seekers:
        while True:
            frame = ws.receive()
            if frame.startswith("n*sm%"):
                sides[frame[-1]] = ws
                break
    if seekers:
        sides["0"].send("g*ta%2x1x0x35")
        got = sides["1"].receive()
        while got.startswith("n*mk%"):  # the match's key, for coming back after a drop
            got = sides["1"].receive()
        if got != "g*ta%2x1x0x35":
            raise SystemExit("the turn was not relayed")
    print("ready", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
