#!/usr/bin/env python3
"""Who gets through to a wss:// server: a client that trusts exactly the server's certificate
does (a ping is answered); a plain ws:// client, a client that trusts only the system's
authorities and one that trusts another certificate are refused before any message.

Usage: tls_connections.py PORT SERVER_CERT.pem OTHER_CERT.pem
"""
import asyncio
import json
import ssl
import sys

import websockets


def trusting(cafile):
    return ssl.create_default_context(ssl.Purpose.SERVER_AUTH, cafile=cafile)


async def attempt(url, context):
    """'answered' when a ping over the connection gets its pong, else the refusal's kind."""
    kwargs = {"ssl": context} if url.startswith("wss:") else {}
    try:
        async with websockets.connect(url, open_timeout=10, **kwargs) as ws:
            await ws.send(json.dumps({"v": 1, "type": "ping", "id": 7}))
            answer = json.loads(await asyncio.wait_for(ws.recv(), 10))
            return "answered" if answer.get("type") == "pong" and answer.get("id") == 7 else f"odd answer {answer}"
    except ssl.SSLCertVerificationError:
        return "certificate not trusted"
    except (websockets.InvalidHandshake, websockets.ConnectionClosed, ConnectionError, EOFError,
            ssl.SSLError) as e:
        return "refused"
    except asyncio.TimeoutError:
        return "timed out"


async def main(port, server_cert, other_cert):
    wss = f"wss://127.0.0.1:{port}/"
    cases = [
        # name, url, TLS context, expected
        ("trusts the server's certificate", wss, trusting(server_cert), "answered"),
        ("plain ws:// to the TLS port", f"ws://127.0.0.1:{port}/", None, "refused"),
        ("trusts the system's authorities only", wss, ssl.create_default_context(), "certificate not trusted"),
        ("trusts another certificate", wss, trusting(other_cert), "certificate not trusted"),
    ]
    failed = 0
    for name, url, context, expected in cases:
        got = await attempt(url, context)
        ok = got == expected
        failed += not ok
        print(f"{'ok' if ok else 'FAIL'}: {name}: {got}" + ("" if ok else f" (expected {expected})"))
    return failed


if __name__ == "__main__":
    sys.exit(1 if asyncio.run(main(sys.argv[1], sys.argv[2], sys.argv[3])) else 0)
