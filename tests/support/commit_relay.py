#!/usr/bin/env python3
"""A TCP relay between a register and its PostgreSQL server that can cut the connection at
the moment of a COMMIT, to show what a register does when the answer to its commit is lost.

    commit_relay.py LISTEN_PORT SERVER_PORT MODE

It prints "ready" once it listens. SIGUSR1 arms it for the next COMMIT a client sends:
  after   the COMMIT goes to the server, which answers; the answer is dropped and both
          sides are closed (the receipt is stored, the register does not learn it)
  before  the COMMIT is not sent on; both sides are closed (nothing is stored)
It prints "cut" when it has cut a connection and is then disarmed again. With the mode
"after-hold" it cuts as "after" and then turns every new connection away until SIGUSR2 (the
server seems to be gone).
"""
import select
import signal
import socket
import sys

listen_port, server_port, mode = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
armed = False
holding = False


def arm(*_):
    global armed
    armed = True


def release(*_):
    global holding
    holding = False


signal.signal(signal.SIGUSR1, arm)
signal.signal(signal.SIGUSR2, release)

listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", listen_port))
listener.listen(16)
print("ready", flush=True)

pairs = {}  # socket -> its other side; clients are the keys of `clients`
clients = set()


def close_pair(s):
    other = pairs.pop(s, None)
    if other is not None:
        pairs.pop(other, None)
    for x in (s, other):
        if x is not None:
            clients.discard(x)
            try:
                x.close()
            except OSError:
                pass


def cut(client, server, data):
    global armed, holding
    armed = False
    holding = mode == "after-hold"
    if mode in ("after", "after-hold"):
        server.sendall(data)
        # The server's answer to the COMMIT: wait for it, then drop it.
        select.select([server], [], [], 5)
    close_pair(client)
    print("cut", flush=True)


while True:
    try:
        readable, _, _ = select.select([listener] + list(pairs), [], [], 0.2)
    except InterruptedError:
        continue
    for s in readable:
        if s is listener:
            client, _ = listener.accept()
            if holding:
                client.close()
                continue
            server = socket.create_connection(("127.0.0.1", server_port))
            pairs[client], pairs[server] = server, client
            clients.add(client)
            continue
        if s not in pairs:
            continue
        try:
            data = s.recv(65536)
        except OSError:
            data = b""
        if not data:
            close_pair(s)
            continue
        other = pairs[s]
        if armed and s in clients and b"COMMIT\0" in data:
            cut(s, other, data)
            continue
        try:
            other.sendall(data)
        except OSError:
            close_pair(s)
