#!/usr/bin/env python3
"""Members of staff watching the poll at the staff desk, for bench/server/run.sh: each signs in,
opens the poll page, then fetches the results chart every second, as the page's own script
does, until SIGTERM. Prints WATCHING once all have signed in, and at the end
WATCHED fetches=N failed=M p99_ms=X."""

import argparse
import http.client
import re
import signal
import threading
import time
import urllib.parse

stop = threading.Event()


def request(host, port, method, path, cookie="", body=None):
    conn = http.client.HTTPConnection(host, port, timeout=10)
    headers = {"Cookie": cookie} if cookie else {}
    if body is not None:
        headers["Content-Type"] = "application/x-www-form-urlencoded"
    conn.request(method, path, body=body, headers=headers)
    reply = conn.getresponse()
    data = reply.read()
    cookies = [v.split(";", 1)[0] for k, v in reply.getheaders() if k.lower() == "set-cookie"]
    conn.close()
    return reply.status, cookies, data


def sign_in(host, port, name, password):
    status, cookies, page = request(host, port, "GET", "/en/signin")
    token = re.search(rb'name="signin" value="([0-9a-f]+)"', page).group(1).decode()
    body = urllib.parse.urlencode({"signin": token, "name": name, "password": password})
    status, cookies, _ = request(host, port, "POST", "/en/signin", "; ".join(cookies), body)
    session = [c for c in cookies if c.startswith("bramble_desk=") and len(c) > len("bramble_desk=")]
    if status != 303 or not session:
        raise SystemExit(f"sign-in refused ({status})")
    return session[0]


def watch(host, port, cookie, latencies, failures):
    request(host, port, "GET", "/en/poll", cookie)
    while not stop.is_set():
        started = time.monotonic()
        try:
            status, _, _ = request(host, port, "GET", "/en/poll/chart", cookie)
            if status != 200:
                failures.append(status)
        except OSError:
            failures.append(0)
        latencies.append((time.monotonic() - started) * 1000)
        stop.wait(max(0.0, 1.0 - (time.monotonic() - started)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--desk", required=True)  # http://127.0.0.1:PORT
    parser.add_argument("--name", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--watchers", type=int, default=3)
    args = parser.parse_args()
    url = urllib.parse.urlparse(args.desk)
    cookies = [sign_in(url.hostname, url.port, args.name, args.password) for _ in range(args.watchers)]
    latencies, failures = [], []
    threads = [threading.Thread(target=watch, args=(url.hostname, url.port, c, latencies, failures))
               for c in cookies]
    for t in threads:
        t.start()
    print("WATCHING", flush=True)
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    while not stop.is_set():
        stop.wait(0.2)
    for t in threads:
        t.join()
    latencies.sort()
    p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))] if latencies else 0
    print(f"WATCHED fetches={len(latencies)} failed={len(failures)} p99_ms={p99:.1f}", flush=True)


if __name__ == "__main__":
    main()
