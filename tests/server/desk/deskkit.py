"""Helpers of the staff desk's browser suite: the real bramble-server on loopback with a
temporary data folder, the app's exchanges over HTTP, a small SMTP relay, and headless
Chromium driven through chromium-driver (python3-selenium)."""

import base64
import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

SHOW_MAILBOX = "post@bramble.example"


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, req, fp, code, msg, headers, newurl):
        return None


def http(method, url, body=None, headers=None):
    """One request without following redirects: (status, headers, body bytes)."""
    data = body.encode() if isinstance(body, str) else body
    req = urllib.request.Request(url, data=data, method=method, headers=headers or {})
    opener = urllib.request.build_opener(NoRedirect)
    try:
        with opener.open(req, timeout=20) as reply:
            return reply.status, reply.headers, reply.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, e.read()


def form(fields):
    return urllib.parse.urlencode(fields)


def multipart(fields, files):
    """(content type, body) of a multipart/form-data body; files: name -> (file name, bytes, type)."""
    boundary = "deskkit" + os.urandom(8).hex()
    out = b""
    for name, value in fields.items():
        out += (f"--{boundary}\r\nContent-Disposition: form-data; name=\"{name}\"\r\n\r\n").encode() + value.encode() + b"\r\n"
    for name, (file_name, data, kind) in files.items():
        out += (f"--{boundary}\r\nContent-Disposition: form-data; name=\"{name}\"; filename=\"{file_name}\"\r\n"
                f"Content-Type: {kind}\r\n\r\n").encode() + data + b"\r\n"
    out += f"--{boundary}--\r\n".encode()
    return "multipart/form-data; boundary=" + boundary, out


class SmtpRelay:
    """A relay on 127.0.0.1 that refuses the first `refuse` connections with 554 and then takes
    every mail (counted in `delivered`)."""

    def __init__(self, refuse=0):
        self.refuse = refuse
        self.delivered = 0
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.stopping = False
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while not self.stopping:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            threading.Thread(target=self._talk, args=(conn,), daemon=True).start()

    def _talk(self, conn):
        f = conn.makefile("rb")
        send = lambda line: conn.sendall(line.encode() + b"\r\n")
        try:
            if self.refuse > 0:
                self.refuse -= 1
                send("554 no service for now")
                return
            send("220 deskkit relay")
            while True:
                line = f.readline()
                if not line:
                    return
                verb = line[:4].upper()
                if verb in (b"EHLO", b"HELO"):
                    send("250 deskkit")
                elif verb == b"DATA":
                    send("354 go on")
                    while f.readline() not in (b".\r\n", b""):
                        pass
                    self.delivered += 1
                    send("250 taken")
                elif verb == b"QUIT":
                    send("221 bye")
                    return
                else:
                    send("250 ok")
        except OSError:
            pass
        finally:
            conn.close()

    def close(self):
        self.stopping = True
        self.sock.close()


class DeskServer:
    """bramble-server serve with the staff desk, on free ports of 127.0.0.1."""

    def __init__(self, binary, seed, sample, extra=()):
        self.binary = binary
        self.dir = tempfile.mkdtemp(prefix="desk-")
        self.data = os.path.join(self.dir, "data")
        self.seed = seed
        self.sample = sample
        self.extra = list(extra)
        self.proc = None
        self.log_path = os.path.join(self.dir, "server.log")

    def admin(self, *args, stdin=""):
        r = subprocess.run([self.binary, *args, "--data", self.data], input=stdin.encode(), capture_output=True,
                           timeout=60)
        return r.returncode, r.stdout.decode(), r.stderr.decode()

    def add_staff(self, name, password):
        code, out, err = self.admin("staff", "add", name, stdin=password + "\n" + password + "\n")
        if code != 0:
            raise RuntimeError("staff add failed: " + err)

    def start(self):
        with open(self.log_path, "ab") as log:
            self.proc = subprocess.Popen([self.binary, "serve", "--port", "0", "--staff-port", "0", "--data",
                                          self.data, "--seed", self.seed, "--sample", self.sample, *self.extra],
                                         stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        deadline = time.time() + 20
        while time.time() < deadline:
            text = self.log()
            desk = re.search(r"^\[ Desk \] staff desk on (http://127\.0\.0\.1:\d+)/$", text, re.M)
            app = re.search(r"^\[ Server \] listening on (http://127\.0\.0\.1:\d+/app/)$", text, re.M)
            if desk and app:
                self.desk = desk.group(1)
                self.app = app.group(1)
                return
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        raise RuntimeError("bramble-server did not start:\n" + self.log())

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(20)
        shutil.rmtree(self.dir, ignore_errors=True)

    # The app's side
    def vote(self, welsh_label):
        return http("POST", self.app + "wufoo/wufoo_submit.php", form({"answer": welsh_label}),
                    {"Content-Type": "application/x-www-form-urlencoded"})

    def app_get(self, rest):
        return http("GET", self.app + rest)

    def upload_photo(self, jpeg):
        kind, body = multipart({}, {"Filedata": ("bramble_1.jpg", jpeg, "image/jpeg")})
        status, _, reply = http("POST", self.app + "php/upload.php", body, {"Content-Type": kind})
        assert status == 200, reply
        return urllib.parse.parse_qs(reply.decode())["fileName"][0]

    def send_mail(self, **fields):
        status, _, reply = http("POST", self.app + "php/send.php", form(fields),
                                {"Content-Type": "application/x-www-form-urlencoded"})
        assert status == 200 and reply == b"1", (status, reply)


class Browser:
    """Headless Chromium. Screenshots of whole pages go to `shots` (PNG)."""

    def __init__(self, shots, width=1280, height=900):
        self.shots = shots
        os.makedirs(shots, exist_ok=True)
        options = webdriver.ChromeOptions()
        for arg in ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                    f"--window-size={width},{height}", "--lang=en-GB"]:
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.implicitly_wait(0)

    def quit(self):
        self.driver.quit()

    def get(self, url):
        self.driver.get(url)

    def find(self, css):
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def find_all(self, css):
        return self.driver.find_elements(By.CSS_SELECTOR, css)

    def text(self, css="body"):
        return self.find(css).text

    def wait_for(self, condition, seconds=20, message=""):
        # A block the page replaces (the live chart) may go stale between finding and reading it,
        # and a page still loading has nothing in it yet.
        return WebDriverWait(self.driver, seconds, poll_frequency=0.1,
                             ignored_exceptions=[StaleElementReferenceException, NoSuchElementException,
                                                 IndexError]).until(
            lambda d: condition(), message)

    def url_path(self):
        return urllib.parse.urlparse(self.driver.current_url).path

    def fill(self, css, value):
        field = self.find(css)
        field.clear()
        field.send_keys(value)

    def submit(self, button_css, confirm=True):
        """Clicks a submit button and accepts the confirmation the desk asks first."""
        self.find(button_css).click()
        if confirm:
            WebDriverWait(self.driver, 10, poll_frequency=0.05).until(lambda d: d.switch_to.alert).accept()

    def sign_in(self, desk, name, password, lang="en"):
        self.get(f"{desk}/{lang}/signin")
        self.fill("#name", name)
        self.fill("#password", password)
        self.find("form button[type=submit]").click()
        self.wait_for(lambda: not self.url_path().endswith("/signin") or self.find_all(".notice.error"))

    def cookie(self, name):
        c = self.driver.get_cookie(name)
        return c["value"] if c else ""

    def csrf(self):
        return self.find("input[name=csrf]").get_attribute("value")

    def shot(self, name, fmt="png", quality=80, scale=1.0):
        metrics = self.driver.execute_cdp_cmd("Page.getLayoutMetrics", {})
        size = metrics["cssContentSize"]
        params = {"format": fmt, "captureBeyondViewport": True,
                  "clip": {"x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": scale}}
        if fmt == "jpeg":
            params["quality"] = quality
        data = self.driver.execute_cdp_cmd("Page.captureScreenshot", params)
        path = os.path.join(self.shots, f"{name}.{'jpg' if fmt == 'jpeg' else fmt}")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data["data"]))
        return path
