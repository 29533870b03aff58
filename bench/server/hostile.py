#!/usr/bin/env python3
"""Bounded loopback load runs of the hostile cases, with figures: how far the write-ahead log
grows under votes while answers documents go unread, the server's memory while many clients
hold upload bodies (and after they go), and what one client stuffing the poll leaves in the
answers document. Each run starts its own server on a fresh data folder on 127.0.0.1.

    bench/server/hostile.py --server build/server/bramble-server [--seconds 20] [--holders 500] [--streams 2000]

Prints one line per figure (a run of a server built before the bounds shows what they mend)."""

import argparse
import http.client
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VOTE = "answer=N%C3%B4l+y+b%C3%AAl"


class Server:
    def __init__(self, binary, extra=()):
        self.dir = tempfile.mkdtemp(prefix="bramble-hostile-")
        self.data = os.path.join(self.dir, "data")
        self.log = open(os.path.join(self.dir, "serve.log"), "w+")
        fixtures = os.path.join(ROOT, "tests", "server", "fixtures")
        self.proc = subprocess.Popen([binary, "serve", "--data", self.data, "--port", "0", "--quiet",
                                      "--seed", os.path.join(fixtures, "xml"), "--static", os.path.join(ROOT, "server", "static"),
                                      "--sample", os.path.join(ROOT, "server", "sample"), *extra],
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.port = None
        deadline = time.time() + 15
        while self.port is None and time.time() < deadline:
            time.sleep(0.05)
            self.log.seek(0)
            m = re.search(r"listening on http://127\.0\.0\.1:(\d+)/", self.log.read())
            self.port = int(m.group(1)) if m else None
        if self.port is None:
            raise RuntimeError("the server did not start: " + open(self.log.name).read())

    def rss_mb(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1)) / 1024

    def wal_mb(self):
        try:
            return os.path.getsize(os.path.join(self.data, "bramble.db-wal")) / 1e6
        except OSError:
            return 0.0

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def voters(server, seconds, threads=8, client=None):
    """Votes from `threads` keep-alive connections for `seconds`; (accepted, refused)."""
    counts = [0, 0]
    end = time.time() + seconds

    def run():
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        headers = {"Content-Type": "application/x-www-form-urlencoded"}
        while time.time() < end:
            conn.request("POST", "/app/wufoo/wufoo_submit.php", VOTE, headers)
            reply = conn.getresponse()
            reply.read()
            counts[0 if reply.status == 200 else 1] += 1

    pool = [threading.Thread(target=run) for _ in range(threads)]
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    return counts


def unread_answers(port):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.connect(("127.0.0.1", port))
    s.sendall(b"GET /app/wufoo/wufoo_answers.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    return s


def knows(binary, option):
    return option in subprocess.run([binary, "serve", "--help"], capture_output=True, text=True).stdout


def wal_run(binary, seconds):
    # One client sends every vote here: a server with a per-client limit has it lifted.
    server = Server(binary, ["--vote-limit", "100000000"] if knows(binary, "--vote-limit") else [])
    try:
        db = sqlite3.connect(os.path.join(server.data, "bramble.db"), timeout=10)
        db.executemany("INSERT INTO votes (poll_id, choice, created) VALUES ((SELECT MAX(id) FROM polls), ?, 0)",
                       [(1 + i % 3,) for i in range(100000)])
        db.commit()
        db.close()
        for streams in (0, 21):
            held, peak, stop = [], [0.0], [False]

            def sample():
                while not stop[0]:
                    peak[0] = max(peak[0], server.wal_mb())
                    time.sleep(0.01)

            def opener():
                # 21 never-read answers documents, one every 3 s... compressed into the run.
                for _ in range(streams):
                    if stop[0]:
                        return
                    held.append(unread_answers(server.port))
                    time.sleep(min(3.0, seconds / max(streams, 1)))

            threads = [threading.Thread(target=sample), threading.Thread(target=opener)]
            for t in threads:
                t.start()
            accepted, _ = voters(server, seconds)
            stop[0] = True
            for t in threads:
                t.join()
            for s in held:
                s.close()
            print(f"FIGURE wal_peak_mb unread_streams={streams} votes={accepted} value={peak[0]:.1f}")
            time.sleep(2)
    finally:
        server.stop()


def streams_run(binary, streams):
    """Memory and a small GET's latency while `streams` answers documents go unread."""
    server = Server(binary)
    try:
        db = sqlite3.connect(os.path.join(server.data, "bramble.db"), timeout=10)
        db.executemany("INSERT INTO votes (poll_id, choice, created) VALUES ((SELECT MAX(id) FROM polls), ?, 0)",
                       [(1 + i % 3,) for i in range(100000)])
        db.commit()
        db.close()
        before = server.rss_mb()
        held = [unread_answers(server.port) for _ in range(streams)]
        time.sleep(2)
        holding = server.rss_mb()
        times = []
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
        for _ in range(200):
            started = time.time()
            conn.request("GET", "/app/xml/versions.xml")
            conn.getresponse().read()
            times.append(time.time() - started)
        times.sort()
        for s in held:
            s.close()
        print(f"FIGURE unread_streams={streams} rss_mb before={before:.0f} holding={holding:.0f} "
              f"small_get_p99_ms={times[int(len(times) * 0.99) - 1] * 1000:.1f}")
    finally:
        server.stop()


def holders_run(binary, holders):
    server = Server(binary)
    try:
        before = server.rss_mb()
        head = (b"POST /app/php/upload.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                b"Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 2600000\r\n\r\n")
        body = b"x" * 2_500_000
        held, refused = [], 0
        for _ in range(holders):
            s = socket.create_connection(("127.0.0.1", server.port))
            s.settimeout(5)
            try:
                s.sendall(head)
                s.sendall(body)
                held.append(s)
            except OSError:
                refused += 1
                s.close()
        time.sleep(1)
        peak = server.rss_mb()
        for s in held:
            s.close()
        time.sleep(3)
        after = server.rss_mb()
        print(f"FIGURE upload_holders={holders} rss_mb before={before:.0f} holding={peak:.0f} after_close={after:.0f} "
              f"refused_or_cut={refused}")
    finally:
        server.stop()


def stuffing_run(binary, seconds):
    server = Server(binary)
    try:
        accepted, refused = voters(server, seconds, threads=4)
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
        conn.request("GET", "/app/wufoo/wufoo_answers.php")
        document = conn.getresponse().read()
        print(f"FIGURE stuffing seconds={seconds} accepted={accepted} refused={refused} "
              f"answers_entries={document.count(b'<Entry>')} answers_bytes={len(document)}")
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", default=os.path.join(ROOT, "build", "server", "bramble-server"))
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--holders", type=int, default=500)
    parser.add_argument("--streams", type=int, default=2000)
    parser.add_argument("--only", choices=["wal", "streams", "holders", "stuffing"])
    args = parser.parse_args()
    if args.only in (None, "wal"):
        wal_run(args.server, args.seconds)
    if args.only in (None, "streams"):
        streams_run(args.server, args.streams)
    if args.only in (None, "holders"):
        holders_run(args.server, args.holders)
    if args.only in (None, "stuffing"):
        stuffing_run(args.server, min(args.seconds, 10))


if __name__ == "__main__":
    main()
