#!/usr/bin/env python3
"""Random hostile traffic against a real tarvona-server on loopback.

Starts the server (a fresh SQLite database in a temporary folder, port 0), sends a bounded
number of requests -- valid API calls with odd values, mutated raw HTTP, broken forms, bad
tokens, wrong methods, WebSocket frames of garbage, a crowd of idle connections and slow
clients -- checks /health between rounds, then stops the server by its own id and fails
when it died, hung, did not exit cleanly or a sanitizer reported anything.

  fuzz/http_traffic.py build-asan/server/tarvona-server --requests 20000 --seed 7
"""
import argparse, base64, threading, json, os, random, signal, socket, struct, subprocess, sys, tempfile, time

LOCK = threading.Lock()
STARTED = []  # processes this script started, ended at exit whatever happens
RECENT_SOCKETS = []  # the bytes of the latest game-socket conversations, kept for a reproducer
ODD_TEXT = ["", "a", "x" * 300, "x" * 70000, "\u0633\u0644\u0627\u0645", "\u202e\u200f", "\ud83d\ude00", "\x00", "a\x00b",
            "\\", "\"", "'; DROP TABLE base; --", "%00", "\r\nX-Injected: 1", "@", "a@b.c", "\ufeff", "\u0000\u0001\u001f"]
ODD_NUMBERS = [0, -1, 1, 2**31 - 1, -2**31, 2**31, -2**31 - 1, 2**63 - 1, -2**63, 2**64 - 1, 2**64, 10**30, 1.5, -0.0,
               1e308, True, None, "12", [], {}]
API = ["/api/check-email", "/api/check-android-id", "/api/last-user-id", "/api/guest", "/api/signup", "/api/restore",
       "/api/login", "/api/account/base", "/api/account/playerdata", "/api/account/save-base",
       "/api/account/save-playerdata", "/api/account/email-password", "/api/account/name", "/api/account/avatar",
       "/api/account/players-unlock", "/api/account/rank"]
WEB = ["/Quorrel/CheckVersion_Quorrel.php", "/Quorrel/GetRanks.php", "/Quorrel/GetPlayerRank.php", "/AddWin.php",
       "/GetCupRanks.php", "/Pitchora_GetDailyMatch.php", "/Pitchora_GetMessage.php", "/PitchoraMsgImgs/img.png"]
FIELDS = ["email", "password", "androidId", "name", "modifiedDate", "photoNum", "playerLevel", "playerXP", "coin", "gem",
          "avatarParts", "winCount", "lastLevelUnlock", "characters", "skins", "characterPowers", "specialPowers",
          "characterUpgrades", "skinNum", "playerAchievements", "players", "token"]
VALID = {"email": "a@b.c", "password": "pw", "androidId": "dev", "name": "n", "modifiedDate": "2024-01-01 10:00:00",
         "photoNum": 1, "playerLevel": 2, "playerXP": 3, "coin": 4, "gem": 5, "avatarParts": "{}", "winCount": 6,
         "lastLevelUnlock": 7, "characters": "{}", "skins": "{}", "characterPowers": "{}", "specialPowers": "{}",
         "characterUpgrades": "{}", "skinNum": "{}", "playerAchievements": "{}", "players": "{}", "token": ""}
DATES = ["2024-01-01 10:00:00", "9999-99-99 99:99:99", "0000-00-00 00:00:00", "2024-02-30 25:61:61", "yesterday",
         "2024-01-01T10:00:00", "-001-01-01 00:00:00"]


def odd_value(rng, name=""):
    """Mostly an odd value of the field's own kind, sometimes of any kind."""
    if rng.random() < 0.7:
        if name == "modifiedDate":
            return rng.choice(DATES)
        if isinstance(VALID.get(name), int):
            return rng.choice(ODD_NUMBERS)
        if name in VALID:
            return rng.choice(ODD_TEXT)
    k = rng.random()
    if k < 0.4:
        return rng.choice(ODD_TEXT)
    if k < 0.8:
        return rng.choice(ODD_NUMBERS)
    if k < 0.9:
        return rng.choice(DATES)
    return json.dumps({"m_Unlocks": [rng.choice([True, False, 1, None]) for _ in range(rng.randint(0, 40))]})


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class MariaDb:
    """A throw-away mariadbd on loopback, stopped by its own process id."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tv-traffic-mariadb-")
        user = os.environ.get("USER") or "root"
        tmp = os.path.join(self.dir, "tmp")
        os.makedirs(tmp)
        log = open(os.path.join(self.dir, "log"), "wb")
        subprocess.run(["mariadb-install-db", "--no-defaults", "--datadir=" + self.dir + "/data", "--user=" + user,
                        "--auth-root-authentication-method=normal", "--skip-test-db", "--innodb-log-file-size=8M",
                        "--tmpdir=" + tmp], stdout=log, stderr=subprocess.STDOUT, check=True)
        self.port = free_port()
        self.proc = subprocess.Popen(["mariadbd", "--no-defaults", "--datadir=" + self.dir + "/data",
                                      f"--port={self.port}", "--bind-address=127.0.0.1", "--socket=" + self.dir + "/sock",
                                      "--user=" + user, "--tmpdir=" + tmp, "--skip-log-bin", "--skip-name-resolve",
                                      "--innodb-log-file-size=8M", "--innodb-flush-log-at-trx-commit=2"],
                                     stdout=log, stderr=subprocess.STDOUT)
        STARTED.append(self.proc)
        deadline = time.time() + 60
        while time.time() < deadline:
            if subprocess.run(["mariadb", "--no-defaults", "-uroot", "-h127.0.0.1", f"-P{self.port}", "-e",
                               "CREATE DATABASE IF NOT EXISTS tarvona"], capture_output=True).returncode == 0:
                return
            time.sleep(0.2)
        raise SystemExit("mariadbd did not start")

    def url(self):
        return f"mysql://root@127.0.0.1:{self.port}/tarvona"

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(30)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Server:
    def __init__(self, binary, extra_env, db_url=""):
        self.dir = tempfile.mkdtemp(prefix="tv-traffic-")
        self.port_file = os.path.join(self.dir, "port")
        env = dict(os.environ)
        env.update({"TARVONA_SERVER_READ_TIMEOUT_MS": "1500", "TARVONA_SERVER_REQUEST_LOG": "0",
                    "TARVONA_PASSWORD_HASH_OPS": "1", "TARVONA_PASSWORD_HASH_MEM_KIB": "8", "TARVONA_WEB_ADDWIN_REQUIRES_SESSION": "1",
                    "ASAN_OPTIONS": "detect_leaks=0:handle_abort=1", "UBSAN_OPTIONS": "print_stacktrace=1"})
        env.update(extra_env)
        self.log = open(os.path.join(self.dir, "server.log"), "w+b")
        self.proc = subprocess.Popen([binary, "--db", db_url or "sqlite:" + os.path.join(self.dir, "db.sqlite"),
                                      "--http-port", "0", "--port-file", self.port_file],
                                     stdout=self.log, stderr=subprocess.STDOUT, env=env)
        STARTED.append(self.proc)
        deadline = time.time() + 60
        self.port = 0
        while time.time() < deadline and self.proc.poll() is None:
            try:
                self.port = int(open(self.port_file).read().split()[0])
                if health(self.port):
                    return
            except (OSError, ValueError, IndexError):
                pass
            time.sleep(0.1)
        raise SystemExit("server did not start:\n" + self.output())

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            return self.proc.wait(30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return "hung at shutdown"


def exchange(port, raw, timeout=5.0, read=True):
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    try:
        s.sendall(raw)
        if not read:
            return b""
        out = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            out += chunk
            if b"\r\n\r\n" in out:
                head, _, body = out.partition(b"\r\n\r\n")
                length = [l for l in head.split(b"\r\n") if l.lower().startswith(b"content-length:")]
                if length and len(body) >= int(length[0].split(b":")[1]):
                    break
        return out
    except (socket.timeout, ConnectionResetError, BrokenPipeError):
        return b""
    finally:
        s.close()


def status_of(answer):
    try:
        return int(answer.split(b" ", 2)[1])
    except (IndexError, ValueError):
        return 0


def health(port):
    return status_of(exchange(port, b"GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 10)) == 200


def request(method, path, body=b"", headers=()):
    lines = [f"{method} {path} HTTP/1.1", "Host: 127.0.0.1", "Connection: close"]
    lines += list(headers)
    if body is not None:
        lines.append(f"Content-Length: {len(body)}")
    return ("\r\n".join(lines) + "\r\n\r\n").encode("utf-8", "surrogatepass") + (body or b"")


def mutate(raw, rng):
    b = bytearray(raw)
    for _ in range(rng.randint(1, 8)):
        op = rng.randrange(6)
        at = rng.randrange(len(b) + 1)
        if op == 0 and b:
            b[min(at, len(b) - 1)] = rng.randrange(256)
        elif op == 1:
            del b[at:at + rng.randint(1, 20)]
        elif op == 2:
            b[at:at] = rng.choice([b"\r\n", b"\n", b"\0", b":", b" ", b"%", b"\xff", b"Transfer-Encoding: chunked\r\n",
                                   b"Content-Length: 99999999999999999999\r\n", b"Content-Length: -5\r\n",
                                   b"Expect: 100-continue\r\n", b"0\r\n\r\n", b"ffffffffffffffff\r\n"])
        elif op == 3:
            b[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 16)))
        elif op == 4:
            del b[at:]
        else:
            b[at:at] = b[at:at + 200] * rng.randint(1, 20)
    return bytes(b)


class Traffic:
    def __init__(self, port, rng):
        self.port, self.rng = port, rng
        self.tokens = ["", "Bearer ", "Bearer " + "0" * 64, "Bearer " + "g" * 64, "bearer x", "Bearer " + "a" * 10000]
        self.emails = ["a@b.c"]
        self.counts = {}
        self.server_errors = []

    def note(self, kind, answer, sent=b""):
        st = status_of(answer)
        with LOCK:
            self.counts.setdefault(kind, {}).setdefault(st, 0)
            self.counts[kind][st] += 1
            if st >= 500 and len(self.server_errors) < 20:  # bad input must never be a server fault
                self.server_errors.append((sent, answer))
        return st

    def api(self):
        rng = self.rng
        path = rng.choice(API + ["/api/guest", "/api/signup", "/api/account/save-base", "/api/account/save-playerdata"])
        if rng.random() < 0.6:  # every field well formed but one or two
            body = {name: VALID[name] for name in FIELDS}
            body["androidId"] = "dev%d" % rng.randrange(50)
            body["email"] = rng.choice(self.emails)
            for name in rng.sample(FIELDS, rng.randint(0, 2)):
                body[name] = odd_value(rng, name)
        else:
            body = {name: odd_value(rng, name) for name in rng.sample(FIELDS, rng.randint(0, len(FIELDS)))}
        text = json.dumps(body, ensure_ascii=rng.random() < 0.5)
        if rng.random() < 0.1:
            text = text[:rng.randrange(len(text) + 1)]
        headers = ["Content-Type: application/json"]
        token = rng.choice(self.tokens)
        if token:
            headers.append("Authorization: " + token)
        method = rng.choice(["POST"] * 20 + ["GET", "PUT", "DELETE", "OPTIONS", "HEAD"])
        sent = request(method, path, text.encode("utf-8", "surrogatepass"), headers)
        answer = exchange(self.port, sent)
        st = self.note("api", answer, sent)
        if st == 200 and b'"token"' in answer:
            with LOCK:
                self.remember(answer)

    def remember(self, answer):
        try:
            got = json.loads(answer.partition(b"\r\n\r\n")[2])
            self.tokens.append("Bearer " + got["token"])
            if "email" in got and isinstance(got["email"], str):
                self.emails.append(got["email"])
        except (ValueError, KeyError):
            pass

    def web(self):
        rng = self.rng
        path = rng.choice(WEB)
        kind = rng.randrange(4)
        parts = []
        for name in rng.sample(["email", "token", "x"], rng.randint(0, 3)):
            value = rng.choice(self.emails + ["%", "%zz", "%00", "a+b", "%E2%80%AE", "%ff%fe", "x" * 500, ""])
            parts.append(name + "=" + value)
        if kind == 0:
            body, ctype = "&".join(parts).encode(), "application/x-www-form-urlencoded"
        elif kind == 1:
            boundary = rng.choice(["XyZ", "", "x" * 300, "\"q\""])
            body = "".join(f"--{boundary}\r\nContent-Disposition: form-data; name=\"{p.split('=')[0]}\"\r\n\r\n"
                           f"{p.partition('=')[2]}\r\n" for p in parts) + f"--{boundary}--\r\n"
            body = body.encode()
            if rng.random() < 0.5:
                body = body[:rng.randrange(len(body) + 1)]
            ctype = f"multipart/form-data; boundary={boundary}"
        elif kind == 2:
            body, ctype = bytes(rng.randrange(256) for _ in range(rng.randint(0, 300))), rng.choice(
                ["text/plain", "", "multipart/form-data", "application/x-www-form-urlencoded; charset=utf-8"])
        else:
            body, ctype = b"email=" + rng.choice(self.emails).encode(), "application/x-www-form-urlencoded"
        method = rng.choice(["POST"] * 6 + ["GET", "PUT"])
        sent = request(method, path, body, [f"Content-Type: {ctype}"])
        self.note("web", exchange(self.port, sent), sent)

    def raw(self):
        rng = self.rng
        base = request(rng.choice(["POST", "GET"]), rng.choice(API + WEB + ["/health", "/", "/x?y=%zz"]),
                       b'{"email":"a@b.c"}', ["Content-Type: application/json"])
        sent = mutate(base, rng)
        self.note("raw", exchange(self.port, sent, timeout=4), sent)

    def websocket(self):
        rng = self.rng
        key = base64.b64encode(os.urandom(16)).decode()
        head = request("GET", rng.choice(["/", "/presence", "/nowhere"]), None,
                       ["Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Version: 13",
                        f"Sec-WebSocket-Key: {key}"]).replace(b"Connection: close\r\n", b"")
        s = socket.create_connection(("127.0.0.1", self.port), timeout=3)
        sent = [head]
        with LOCK:
            RECENT_SOCKETS.append(sent)
            del RECENT_SOCKETS[:-64]
        try:
            s.sendall(head)
            answer = s.recv(4096)
            self.note("websocket", answer)
            if status_of(answer) != 101:
                return
            intro = json.dumps({"Nm": rng.choice(ODD_TEXT[:8]), "Em": "a@b.c", "ID": str(rng.randrange(30)),
                                "Lv": rng.choice(ODD_NUMBERS[:8]), "Ch": [0, 1, 2], "ChL": [0, 0, 0], "ChS": [0, 0, 0],
                                "ChW": [0, 0, 0], "Im": 0, "AP": list(range(10))}).encode()
            frames = [b"p*gpd%" + intro] if rng.random() < 0.8 else []
            for _ in range(rng.randint(1, 20)):
                frames.append(rng.choice([b"n*fm", b"n*sm%1", b"g*ta%2x1x0x35", b"*", b"%", b"g*ta%99999999999x-1x0x0",
                                          b"n*fi%" + str(rng.randrange(30)).encode(), b"n*fai", b"n*fc", b"n*cc", b"n*cco",
                                          b"n*ci", b"n*cai", b"n*cfi", b"g*eg%1", b"g*dmg%0x-2147483648", b"g*up%3",
                                          b"p*gpd%" + intro, b"\xff\xfe", b"n*" + b"x" * 5000, b"",
                                          bytes(rng.randrange(256) for _ in range(40))]))
            for payload in frames:
                if rng.random() < 0.2:
                    payload = mutate(payload, rng)
                opcode = rng.choice([1, 1, 1, 2, 8, 9, 0, 3, 15])
                frame = bytes([0x80 | opcode if rng.random() < 0.9 else opcode])
                mask = os.urandom(4)
                n = len(payload)
                if n < 126:
                    frame += bytes([0x80 | n])
                elif n < 65536:
                    frame += bytes([0x80 | 126]) + struct.pack(">H", n)
                else:
                    frame += bytes([0x80 | 127]) + struct.pack(">Q", n)
                frame += mask + bytes(c ^ mask[i % 4] for i, c in enumerate(payload))
                if rng.random() < 0.05:
                    frame = frame[:rng.randrange(len(frame) + 1)]
                sent.append(frame)
                s.sendall(frame)
            s.settimeout(0.2)
            try:
                while s.recv(65536):
                    pass
            except socket.timeout:
                pass
        except (OSError, socket.timeout):
            pass
        finally:
            s.close()

    def crowd_and_slow(self, crowd):
        """Idle connections and byte-a-second clients; the server must still answer and drop them."""
        idle = []
        for _ in range(crowd):
            try:
                idle.append(socket.create_connection(("127.0.0.1", self.port), timeout=3))
            except OSError:
                break
        slow = idle[: len(idle) // 10]
        for s in slow:
            try:
                s.sendall(b"POST /api/login HTTP/1.1\r\nHost: x\r\n")
            except OSError:
                pass
        ok = health(self.port)
        time.sleep(2.0)  # past the read timeout
        closed = 0
        for s in idle:
            s.settimeout(1)
            try:
                if s.recv(1) == b"":
                    closed += 1
            except (OSError, socket.timeout):
                pass
            s.close()
        return ok, closed, len(idle)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("server")
    ap.add_argument("--requests", type=int, default=5000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--crowd", type=int, default=300)
    ap.add_argument("--workers", type=int, default=8)
    ap.add_argument("--no-websocket", action="store_true", help="leave the game socket out")
    ap.add_argument("--mariadb", action="store_true", help="a throw-away MariaDB instead of a fresh SQLite file")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    mariadb = MariaDb() if args.mariadb else None
    server = Server(args.server, {}, mariadb.url() if mariadb else "")
    traffic = Traffic(server.port, rng)
    failures = []
    t0 = time.time()
    share = args.requests // args.workers

    def work(index):
        mine = Traffic(server.port, random.Random(args.seed * 1000 + index))
        mine.counts, mine.server_errors, mine.tokens, mine.emails = (traffic.counts, traffic.server_errors,
                                                                     traffic.tokens, traffic.emails)
        for n in range(share):
            pick = mine.rng.random() * (0.9 if args.no_websocket else 1.0)
            try:
                if pick < 0.4:
                    mine.api()
                elif pick < 0.65:
                    mine.web()
                elif pick < 0.9:
                    mine.raw()
                else:
                    mine.websocket()
            except OSError as e:
                with LOCK:
                    traffic.counts.setdefault("client error", {}).setdefault(type(e).__name__, 0)
                    traffic.counts["client error"][type(e).__name__] += 1
            if index == 0 and n % 500 == 0 and (server.proc.poll() is not None or not health(server.port)):
                failures.append(f"server stopped answering after {n} requests of worker 0")
                return

    workers = [threading.Thread(target=work, args=(i,)) for i in range(args.workers)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    if traffic.server_errors:
        failures.append(f"{len(traffic.server_errors)}+ answers with a server-fault status; the first:\n" +
                        "\n".join(repr(sent[:600]) + "\n  -> " + repr(answer[:300]) for sent, answer in traffic.server_errors[:5]))
    if server.proc.poll() is not None:
        for i, conversation in enumerate(RECENT_SOCKETS):
            with open(os.path.join(server.dir, f"socket-{i:02d}.bin"), "wb") as out:
                out.write(b"".join(conversation))
        print("FAILED: the server died\n" + server.output()[-8000:] + "\nserver folder: " + server.dir)
        return 1
    ok, closed, crowd = traffic.crowd_and_slow(args.crowd)
    if not ok:
        failures.append("no answer while a crowd of idle connections was open")
    if closed < crowd:
        failures.append(f"only {closed} of {crowd} idle or slow connections were closed after the read timeout")
    if not health(server.port):
        failures.append("no answer after the crowd")
    code = server.stop()
    if mariadb:
        mariadb.stop()
    log = server.output()
    if code != 0:
        failures.append(f"exit status {code}")
    for marker in ("AddressSanitizer", "runtime error:", "LeakSanitizer", "terminate called"):
        if marker in log:
            failures.append("sanitizer or abort: " + marker)
    print(f"{share * args.workers} requests in {time.time() - t0:.0f} s, crowd {crowd} ({closed} closed); statuses:")
    for kind, statuses in sorted(traffic.counts.items()):
        print(f"  {kind}: " + ", ".join(f"{k}={v}" for k, v in sorted(statuses.items(), key=str)))
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        tail = log[-6000:]
        print(tail)
        print("server folder:", server.dir)
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        for child in list(STARTED):  # never leave a server or database behind
            if child.poll() is None:
                child.kill()
