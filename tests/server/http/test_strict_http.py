#!/usr/bin/env python3
"""bramble-server's replies read by a strict HTTP/1.1 parser (python3-h11): requests a lenient
server would mis-frame, sent as raw bytes on loopback; every reply must parse, and framing faults
must be refused at once with the connection closed."""

import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import h11

ARGS = None
SERVER = None


class Server:
    """The built server on 127.0.0.1 (any free port) with a temporary data folder."""

    def __init__(self, binary, seed):
        self.dir = tempfile.mkdtemp(prefix="bramble-strict-")
        self.log = open(os.path.join(self.dir, "serve.log"), "w+")
        self.proc = subprocess.Popen([binary, "serve", "--data", os.path.join(self.dir, "data"), "--port", "0",
                                      "--seed", seed, "--quiet"], stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 15
        self.port = None
        while time.time() < deadline and self.port is None:
            time.sleep(0.05)
            self.log.seek(0)
            m = re.search(r"listening on http://127\.0\.0\.1:(\d+)/app/", self.log.read())
            if m:
                self.port = int(m.group(1))
        if self.port is None:
            self.stop()
            raise RuntimeError("bramble-server did not start")

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def exchange(raw, methods, body_after_continue=None, timeout=5.0):
    """Sends `raw` on a fresh connection and reads one reply per method in `methods` with h11.
    Returns ([(status, headers, body, informational statuses)], closed, seconds)."""
    sock = socket.create_connection(("127.0.0.1", SERVER.port))
    sock.settimeout(timeout)
    started = time.time()
    sock.sendall(raw)
    conn = h11.Connection(h11.CLIENT)
    replies = []
    closed = False
    for i, method in enumerate(methods):
        if i > 0:
            conn.start_next_cycle()
        conn.send(h11.Request(method=method, target="/", headers=[("Host", "127.0.0.1"), ("Content-Length", "0")]))
        conn.send(h11.EndOfMessage())
        status, headers, body, informational = None, None, b"", []
        while True:
            event = conn.next_event()
            if event is h11.NEED_DATA:
                try:
                    data = sock.recv(65536)
                except socket.timeout:
                    raise AssertionError("no complete reply within %.0f s" % timeout)
                except ConnectionResetError:
                    data = b""
                conn.receive_data(data)
                continue
            if isinstance(event, h11.InformationalResponse):
                informational.append(event.status_code)
                if event.status_code == 100 and body_after_continue is not None:
                    sock.sendall(body_after_continue)
                continue
            if isinstance(event, h11.Response):
                status, headers = event.status_code, {k.decode().lower(): v.decode() for k, v in event.headers}
            elif isinstance(event, h11.Data):
                body += event.data
            elif isinstance(event, h11.EndOfMessage):
                break
            elif isinstance(event, h11.ConnectionClosed):
                raise AssertionError("closed before the reply ended")
        replies.append((status, headers, body, informational))
    # Whatever follows must parse too: another reply would be one too many.
    try:
        while True:
            data = sock.recv(65536)
            if not data:
                closed = True
                break
            if conn.their_state is h11.DONE:
                conn.start_next_cycle() if conn.our_state is h11.DONE else None
            conn.receive_data(data)
            event = conn.next_event()
            if event is not h11.NEED_DATA:
                raise AssertionError("unexpected bytes after the replies: %r" % data[:80])
    except socket.timeout:
        pass
    except ConnectionResetError:
        closed = True
    sock.close()
    return replies, closed, time.time() - started


def request(method, target, headers=(), body=b"", version="HTTP/1.1"):
    head = f"{method} {target} {version}\r\n".encode()
    for name, value in headers:
        head += name + b": " + value + b"\r\n" if isinstance(name, bytes) else f"{name}: {value}\r\n".encode()
    return head + b"\r\n" + body


HOST = ("Host", "127.0.0.1")
CLOSE = ("Connection", "close")
FORM = ("Content-Type", "application/x-www-form-urlencoded")
VOTE = b"answer=N%C3%B4l+y+b%C3%AAl"


class StrictHttp(unittest.TestCase):
    def refused(self, raw, status, method="POST"):
        """One reply, `status`, sent at once, and the connection closed after it."""
        replies, closed, seconds = exchange(raw, [method], timeout=4)
        self.assertEqual([r[0] for r in replies], [status])
        self.assertLess(seconds, 2.0, "the refusal took %.1f s" % seconds)
        self.assertTrue(closed, "the connection stayed open after the refusal")
        return replies[0]

    def test_head_then_get_on_one_connection(self):
        for target in ("/app/wufoo/wufoo_answers.php", "/app/xml/versions.xml", "/app/wufoo/wufoo_data.php"):
            with self.subTest(target=target):
                raw = request("HEAD", target, [HOST]) + request("GET", "/app/xml/versions.xml", [HOST, CLOSE])
                replies, _, _ = exchange(raw, ["HEAD", "GET"])
                self.assertEqual([r[0] for r in replies], [200, 200])
                self.assertEqual(replies[0][2], b"")
                self.assertIn(b"<versions>", replies[1][2])

    def test_head_announces_the_length_of_the_get(self):
        head, _, _ = exchange(request("HEAD", "/app/wufoo/wufoo_answers.php", [HOST, CLOSE]), ["HEAD"])
        get, _, _ = exchange(request("GET", "/app/wufoo/wufoo_answers.php", [HOST, CLOSE]), ["GET"])
        self.assertEqual(head[0][1].get("content-length"), str(len(get[0][2])))

    def test_pipelined_requests(self):
        raw = (request("GET", "/app/xml/versions.xml", [HOST]) + request("GET", "/app/wufoo/wufoo_data.php", [HOST]) +
               request("POST", "/app/wufoo/wufoo_submit.php", [HOST, FORM, ("Content-Length", len(VOTE))], VOTE) +
               request("GET", "/app/xml/versions.xml", [HOST, CLOSE]))
        replies, closed, _ = exchange(raw, ["GET", "GET", "POST", "GET"])
        self.assertEqual([r[0] for r in replies], [200, 200, 200, 200])
        self.assertEqual(replies[2][2], b"1")
        self.assertTrue(closed)

    def test_transfer_encoding_with_content_length(self):
        # Behind a proxy that trusts the length, the rest of the body would be a request of its own.
        smuggled = b"0\r\n\r\n" + request("GET", "/app/xml/versions.xml", [HOST])
        raw = request("POST", "/app/wufoo/wufoo_submit.php",
                      [HOST, FORM, ("Content-Length", len(smuggled)), ("Transfer-Encoding", "chunked")], smuggled)
        self.refused(raw, 400)

    def test_transfer_codings(self):
        for coding, status in (("gzip", 501), ("gzip, chunked", 501), ("identity", 501), ("chunked", 411)):
            with self.subTest(coding=coding):
                raw = request("POST", "/app/wufoo/wufoo_submit.php", [HOST, FORM, ("Transfer-Encoding", coding)],
                              b"1a\r\n" + VOTE + b"\r\n0\r\n\r\n")
                self.refused(raw, status)

    def test_absurd_chunk_sizes(self):
        for size in (b"FFFFFFFFFFFF", b"FFFFFFFFFFFFFFFFFFFFFFFF", b"-1", b"zz"):
            with self.subTest(size=size):
                raw = request("POST", "/app/php/upload.php", [HOST, ("Transfer-Encoding", "chunked")], size + b"\r\n")
                status = self.refused(raw, 411)[0]
                self.assertEqual(status, 411)

    def test_expect_continue(self):
        # Over the limit: the refusal comes at once, and no 100 before it.
        raw = request("POST", "/app/wufoo/wufoo_submit.php",
                      [HOST, FORM, ("Content-Length", 100000), ("Expect", "100-continue")])
        status, _, _, informational = self.refused(raw, 413)
        self.assertEqual(informational, [])
        # Within it: 100, then the body, then the reply.
        raw = request("POST", "/app/wufoo/wufoo_submit.php",
                      [HOST, FORM, ("Content-Length", len(VOTE)), ("Expect", "100-continue"), CLOSE])
        replies, _, _ = exchange(raw, ["POST"], body_after_continue=VOTE)
        self.assertEqual(replies[0][3], [100])
        self.assertEqual((replies[0][0], replies[0][2]), (200, b"1"))

    def test_host(self):
        self.refused(request("GET", "/app/xml/versions.xml", []), 400, "GET")
        self.refused(request("GET", "/app/xml/versions.xml", [HOST, ("Host", "other.example")]), 400, "GET")
        replies, _, _ = exchange(request("GET", "/app/xml/versions.xml", [], version="HTTP/1.0"), ["GET"])
        self.assertEqual(replies[0][0], 200)  # HTTP/1.0 has no Host

    def test_bytes_a_header_may_not_hold(self):
        get = b"GET /app/xml/versions.xml HTTP/1.1\r\n"
        for name, head in (("NUL in a value", get + b"Host: 127.0.0.1\r\nX-A: a\x00b\r\nConnection: close\r\n\r\n"),
                           ("NUL in the last value", get + b"Host: 127.0.0.1\r\nX-A: a\x00b\r\n\r\n"),
                           ("NUL then line end", get + b"X-A: a\x00\r\nHost: 127.0.0.1\r\n\r\n"),
                           ("NUL in the Host", get + b"Host: 127.0.0.1\x00.evil\r\n\r\n"),
                           ("bare CR in a value", get + b"Host: 127.0.0.1\r\nX-A: a\rb\r\n\r\n"),
                           ("bare CR in a name", get + b"Host: 127.0.0.1\r\nX\rA: b\r\n\r\n"),
                           ("other control", get + b"Host: 127.0.0.1\r\nX-A: a\x01b\r\n\r\n"),
                           ("space in a name", get + b"Host: 127.0.0.1\r\nX A: b\r\n\r\n")):
            with self.subTest(name):
                self.refused(head, 400, "GET")
        # Plain LF line ends are allowed, so are values with spaces, tabs and UTF-8.
        lf = b"GET /app/xml/versions.xml HTTP/1.1\nHost: 127.0.0.1\nX-A: a \t b \xc3\xa9\nConnection: close\n\n"
        replies, _, _ = exchange(lf, ["GET"])
        self.assertEqual(replies[0][0], 200)

    def test_absolute_form_target(self):
        raw = request("GET", "http://127.0.0.1/app/xml/versions.xml?0.5", [HOST, CLOSE])
        replies, _, _ = exchange(raw, ["GET"])
        self.assertEqual(replies[0][0], 200)
        self.assertIn(b"<versions>", replies[0][2])
        # The target's authority is the host the video feed's addresses are built from.
        raw = request("GET", "http://bramble.example:8080/app/vimeo/video_list.php", [HOST, CLOSE])
        replies, _, _ = exchange(raw, ["GET"])
        self.assertIn(b"http://bramble.example:8080/app/media/", replies[0][2])

    def test_methods(self):
        for method, target, status, allow in (("OPTIONS", "/app/xml/versions.xml", 405, "GET, HEAD"),
                                              ("PUT", "/app/xml/versions.xml", 405, "GET, HEAD"),
                                              ("DELETE", "/app/media/x.jpg", 405, "GET, HEAD"),
                                              ("POST", "/app/xml/versions.xml", 405, "GET, HEAD"),
                                              ("GET", "/app/wufoo/wufoo_submit.php", 405, "POST"),
                                              ("DELETE", "/app/php/upload.php", 405, "POST"),
                                              ("BREW", "/app/xml/versions.xml", 501, None),
                                              ("PUT", "/elsewhere", 404, None)):
            with self.subTest(method=method, target=target):
                raw = request(method, target, [HOST, ("Content-Length", 0), CLOSE])
                replies, _, _ = exchange(raw, [method])
                self.assertEqual(replies[0][0], status)
                self.assertEqual(replies[0][1].get("allow"), allow)

    def test_range(self):
        raw = request("GET", "/app/vimeo/html5holder.html", [HOST, ("Range", "bytes=0-9"), CLOSE])
        replies, _, _ = exchange(raw, ["GET"])
        self.assertEqual(replies[0][0], 206)
        self.assertEqual(len(replies[0][2]), 10)


def main():
    global ARGS, SERVER
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--seed", required=True)
    ARGS, rest = parser.parse_known_args()
    SERVER = Server(ARGS.server, ARGS.seed)
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    finally:
        SERVER.stop()
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
