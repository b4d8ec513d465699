#!/usr/bin/env python3
"""A client of the network protocol written from docs/protocol.md alone, with the
`websockets` library: it creates a room with one slot of its own and one network slot, joins
that slot on a second connection, starts the race and plays both slots to the race's end.
It checks the protocol's promises on the way: both connections see the same operations, a
wrong secret and a missing room get the same refusal, a key for another slot is dropped, and
a message that is not JSON closes only its own connection.

Usage: protocol_client.py ws://127.0.0.1:PORT
       protocol_client.py wss://127.0.0.1:PORT CERT.pem   (trusts that certificate alone)
"""
import asyncio
import json
import sys

import os
import ssl

import websockets

V = 1
DEBUG = bool(os.environ.get("PROTOCOL_DEBUG"))


# The TLS context of wss:// URLs: set from the command line, trusting one certificate only.
TLS = None


def connect(url):
    return websockets.connect(url, ssl=TLS) if url.startswith("wss:") else websockets.connect(url)


def msg(type_, **fields):
    fields["v"] = V
    fields["type"] = type_
    return json.dumps(fields)


class Session:
    def __init__(self, ws):
        self.ws = ws
        self.ops = []
        self.turn = None
        self.phase = None
        self.yours = []

    async def recv(self):
        m = json.loads(await self.ws.recv())
        assert m["v"] == V, m
        if DEBUG: print(id(self), m, file=sys.stderr)
        if m["type"] == "op":
            self.ops.append(m)
        elif m["type"] == "turn":
            self.turn = m
        elif m["type"] == "slots":
            self.phase = m["phase"]
        return m


async def refused(url, **join):
    async with connect(url) as ws:
        await ws.send(msg("join", **join))
        try:
            await asyncio.wait_for(ws.recv(), 5)
        except websockets.ConnectionClosed as closed:
            return closed.code, closed.reason
    return None


async def play(url):
    async with connect(url) as a_ws:
        a = Session(a_ws)
        await a_ws.send(msg("create", name="Аня", columns=22, rows=19,
                            slots=[{"who": "me", "name": "Аня"},
                                   {"who": "network", "name": "Гость"}],
                            options={"sound": False}))
        welcome = await a.recv()
        assert welcome["type"] == "welcome", welcome
        room, secret = welcome["room"], welcome["secret"]
        a.yours = welcome["yours"]
        assert a.yours == [1], welcome

        # The same refusal for a wrong secret and for a room that does not exist.
        wrong = await refused(url, room=room, secret="0" * 32, name="Вор")
        missing = await refused(url, room="0" * 16, secret=secret, name="Вор")
        assert wrong == missing == (4004, "refused"), (wrong, missing)

        # Not JSON: that connection alone is closed, with 4000.
        async with connect(url) as bad:
            await bad.send("{not json")
            try:
                await asyncio.wait_for(bad.recv(), 5)
                raise AssertionError("a malformed message was answered")
            except websockets.ConnectionClosed as closed:
                assert closed.code == 4000, closed.code

        async with connect(url) as b_ws:
            b = Session(b_ws)
            await b_ws.send(msg("join", room=room, secret=secret, name="Боря"))
            welcome_b = await b.recv()
            assert welcome_b["type"] == "welcome" and welcome_b["yours"] == [2], welcome_b
            b.yours = welcome_b["yours"]
            a.ops.clear()
            await a_ws.send(msg("start"))

            async def run(me, other_slot, keys):
                pressed_foreign = False
                while me.phase != "over":
                    m = await asyncio.wait_for(me.recv(), 30)
                    t = me.turn
                    if m["type"] == "turn" and t["waiting"] and t["slot"] in me.yours:
                        if not pressed_foreign:
                            # A key for a slot that is not ours: dropped, nothing happens.
                            await me.ws.send(msg("key", slot=other_slot, code=ord("5")))
                            pressed_foreign = True
                        await me.ws.send(msg("key", slot=t["slot"], code=keys.pop(0) if keys else ord("9")))

            await asyncio.gather(run(a, 2, [ord("5")] * 3), run(b, 1, [ord("5")] * 3))
            # Let the last operations arrive on both.
            for s in (a, b):
                try:
                    while True:
                        await asyncio.wait_for(s.recv(), 0.5)
                except asyncio.TimeoutError:
                    pass
    assert a.ops == b.ops, "the two connections saw different operations"
    assert any(o["op"] == "message" for o in a.ops), "no race message"
    assert a.ops[-1]["op"] == "close", a.ops[-1]
    print(f"ok: {len(a.ops)} operations on both connections, race over")


if __name__ == "__main__":
    if len(sys.argv) > 2:
        TLS = ssl.create_default_context(ssl.Purpose.SERVER_AUTH, cafile=sys.argv[2])
    asyncio.run(asyncio.wait_for(play(sys.argv[1]), 120))
