#!/usr/bin/env python3
"""A TCP proxy between one game client and the server that the test can cut.

    cut_proxy.py PORT_FILE TARGET_PORT

Listens on a free loopback port (written to PORT_FILE) and passes bytes both ways. SIGUSR1
cuts every open connection at once (no closing handshake, as a dropped network would) and
goes on accepting; SIGUSR2 cuts them and stops listening, so new connections are refused;
SIGHUP freezes them instead: both ends stay open and nothing more passes, as when a phone's
network goes silent, while new connections pass as before.
"""
import os
import selectors
import signal
import socket
import sys


def main(port_file, target_port):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    listener.setblocking(False)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)

    sel = selectors.DefaultSelector()
    sel.register(listener, selectors.EVENT_READ)
    pairs = {}  # socket -> the socket on the other side
    asked = []

    signal.signal(signal.SIGUSR1, lambda *_: asked.append("cut"))
    signal.signal(signal.SIGUSR2, lambda *_: asked.append("down"))
    signal.signal(signal.SIGHUP, lambda *_: asked.append("freeze"))
    frozen = []

    def close(s):
        other = pairs.pop(s, None)
        for x in (s, other):
            if x is None:
                continue
            pairs.pop(x, None)
            try:
                sel.unregister(x)
            except (KeyError, ValueError):
                pass
            # A reset rather than an orderly end: nothing more reaches either side.
            try:
                x.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            except OSError:
                pass
            x.close()

    while True:
        while asked:
            what = asked.pop(0)
            if what == "freeze":
                for s in list(pairs):
                    sel.unregister(s)
                    frozen.append(s)
                pairs.clear()
                print("proxy: frozen", flush=True)
                continue
            for s in list(pairs):
                close(s)
            print("proxy: cut" + (" and down" if what == "down" else ""), flush=True)
            if what == "down" and listener is not None:
                sel.unregister(listener)
                listener.close()
                listener = None
        try:
            events = sel.select(timeout=0.05)
        except InterruptedError:
            continue
        for key, _ in events:
            s = key.fileobj
            if s is listener:
                client, _ = listener.accept()
                try:
                    server = socket.create_connection(("127.0.0.1", target_port))
                except OSError:
                    client.close()
                    continue
                for x in (client, server):
                    x.setblocking(False)
                    x.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                    sel.register(x, selectors.EVENT_READ)
                pairs[client], pairs[server] = server, client
                continue
            if s not in pairs:
                continue
            try:
                data = s.recv(65536)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                data = b""
            if not data:
                close(s)
                continue
            try:
                pairs[s].setblocking(True)
                pairs[s].sendall(data)
                pairs[s].setblocking(False)
            except OSError:
                close(s)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
