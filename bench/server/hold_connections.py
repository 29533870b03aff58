#!/usr/bin/env python3
"""Load for bench/server/run.sh: holds connections open to a server on 127.0.0.1.

  hold_connections.py --port P --slow N --idle N        slow-header and idle clients, until killed
  hold_connections.py --port P --long-lines N --mb M    N clients each send one header line of M MB

A slow client sends one header line a second and never ends its head; an idle one sends
nothing. Either is opened again when the server drops it, so the load stays until the end.
"""
import argparse
import asyncio


async def slow(port):
    while True:
        try:
            _, writer = await asyncio.open_connection("127.0.0.1", port)
            writer.write(b"GET /app/xml/versions.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            i = 0
            while True:
                await asyncio.sleep(1)
                writer.write(b"X-Slow-%d: 1\r\n" % i)
                await writer.drain()
                i += 1
        except (ConnectionError, OSError):
            await asyncio.sleep(0.1)


async def idle(port):
    while True:
        try:
            reader, _ = await asyncio.open_connection("127.0.0.1", port)
            await reader.read()  # returns when the server closes
        except (ConnectionError, OSError):
            pass
        await asyncio.sleep(0.1)


async def long_line(port, mb):
    try:
        _, writer = await asyncio.open_connection("127.0.0.1", port)
        writer.write(b"GET /app/xml/versions.xml HTTP/1.1\r\nX-Long: ")
        chunk = b"a" * (1 << 20)
        for _ in range(mb):
            writer.write(chunk)
            await writer.drain()
        return mb
    except (ConnectionError, OSError):
        return -1  # the server closed the connection


async def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--slow", type=int, default=0)
    p.add_argument("--idle", type=int, default=0)
    p.add_argument("--long-lines", type=int, default=0)
    p.add_argument("--mb", type=int, default=128)
    a = p.parse_args()
    if a.long_lines:
        results = await asyncio.gather(*(long_line(a.port, a.mb) for _ in range(a.long_lines)))
        print("LONG_LINES cut=%d sent_whole=%d" % (sum(r < 0 for r in results), sum(r > 0 for r in results)))
        return
    tasks = [asyncio.create_task(slow(a.port)) for _ in range(a.slow)]
    for i in range(a.idle):
        tasks.append(asyncio.create_task(idle(a.port)))
        if i % 100 == 99:
            await asyncio.sleep(0.01)  # not all in one burst
    print("HOLDING slow=%d idle=%d" % (a.slow, a.idle), flush=True)
    await asyncio.gather(*tasks)


asyncio.run(main())
