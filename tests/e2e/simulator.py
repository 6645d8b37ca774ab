"""Driver of the simulator's automation mode for the end-to-end tests.

Starts ./build/zuna-shell --control (under xvfb-run when there is no display)
with a temporary data folder, sends one JSON command per line and reads the
one reply line each. Standard library only.
"""

import http.server
import json
import os
import re
import select
import shutil
import signal
import socket
import socketserver
import struct
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.parse
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("ZUNA_SOURCE_DIR", os.path.abspath(os.path.join(HERE, "..", "..")))
SHELL = os.environ.get("ZUNA_SHELL", os.path.join(SOURCE_DIR, "build", "zuna-shell"))


def build_home_page(shell):
    """The home page address the simulator was built with, as its --help names it."""
    try:
        run = subprocess.run([shell, "--help"], capture_output=True, text=True, timeout=30)
    except (OSError, subprocess.TimeoutExpired):
        return None
    for line in run.stdout.splitlines():
        if line.startswith("Home page of this build: "):
            return line.split(": ", 1)[1].strip()
    return None


# ctest passes the build's address; run by hand, the simulator itself tells it.
HOME_PAGE = (os.environ.get("ZUNA_HOME_PAGE") or build_home_page(SHELL)
             or "http://127.0.0.1:8765/apps/zuna-games/")
HOME = urllib.parse.urlsplit(HOME_PAGE)
HOME_ORIGIN = f"{HOME.scheme}://{HOME.netloc}"


def home_port_in_use():
    """Whether something already listens on the home page's port on this
    machine (a simulator left open, make run): every simulator a test starts
    would then stop with "port already in use"."""
    if HOME.scheme != "http" or HOME.hostname not in ("127.0.0.1", "localhost", "::1"):
        return False  # the home page is not served here
    family = socket.AF_INET6 if HOME.hostname == "::1" else socket.AF_INET
    with socket.socket(family) as probe:
        # As the simulator's server binds: a closed connection's leftovers do not count.
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind(("::1" if family == socket.AF_INET6 else "127.0.0.1", HOME.port or 80))
        except OSError:
            return True
    return False


# Checked once, when a suite loads this driver, before anything starts.
if home_port_in_use():
    raise SystemExit(f"e2e: port {HOME.port} of {HOME.hostname} is already in use (a simulator or another server "
                     f"runs there): close it, or run the tests in a network namespace of their own")
# How long the simulator's eval waits for a script when it names no
# timeout_ms; close() gives a run stuck behind one longer than that to quit.
EVAL_TIMEOUT_MS = 10000
# Waits are deadlines for something to happen, never speed checks: a machine
# busy with other builds may run the simulator several times slower.
POLL_SLACK = 3
# The page calls of the app losing and regaining the focus (as a full-screen
# advert's screen makes it).
FOCUS_CALLS = ("unityToGamePause()", "unityToGameResume()")
# The first line of a sanitizer's report: "==PID==ERROR: AddressSanitizer: ..."
# (leaks: LeakSanitizer) or "FILE:LINE:COLUMN: runtime error: ...".
SANITIZER_REPORT = re.compile(r"^==\d+==ERROR: \w+Sanitizer|^\S+:\d+:\d+: runtime error: ", re.MULTILINE)
# Where keep() saves named screenshots (the README's tour); unset in CI.
SHOTS_DIR = os.environ.get("ZUNA_E2E_SHOTS")


class SimulatorError(Exception):
    pass


def build_site(pages, root=None):
    """A temporary site folder (or root, filled): pages maps a path below the
    site root ("apps/zuna-games/index.html", with "{home}" for the home page's
    folder) to a file of tests/e2e/site or to text. Returns the folder."""
    root = root or tempfile.mkdtemp(prefix="zuna-e2e-site-")
    home_dir = HOME.path.strip("/")
    for target, source in pages.items():
        path = os.path.join(root, target.replace("{home}", home_dir))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        src = os.path.join(HERE, "site", source)
        if os.path.isfile(src):
            shutil.copyfile(src, path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(source)
    return root


def bundled_site(pages=None):
    """A temporary copy of the bundled site (site/) with the pages of
    build_site added; its portal is also copied to the home page's folder
    when that is another one."""
    root = os.path.join(tempfile.mkdtemp(prefix="zuna-e2e-site-"), "site")
    shutil.copytree(os.path.join(SOURCE_DIR, "site"), root)
    home_dir = HOME.path.strip("/")
    if home_dir and not os.path.isdir(os.path.join(root, home_dir)):
        shutil.copytree(os.path.join(root, "apps", "zuna-games"), os.path.join(root, home_dir))
    return build_site(pages or {}, root)


class Screenshot:
    """The pixels of a screenshot PNG (8-bit RGB or RGBA, not interlaced),
    decoded row by row on demand: pixel(x, y) is an (r, g, b) tuple."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError(path + ": not a PNG")
        pos, idat = 8, []
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
                if depth != 8 or colour not in (2, 6) or interlace:
                    raise ValueError(path + ": only 8-bit RGB or RGBA, not interlaced")
                self._bpp = 3 if colour == 2 else 4
            elif kind == b"IDAT":
                idat.append(body)
            pos += 12 + length
        self._raw = zlib.decompress(b"".join(idat))
        self._rows = []

    def _row(self, y):
        stride = self.width * self._bpp
        bpp = self._bpp
        while len(self._rows) <= y:
            i = len(self._rows)
            start = i * (stride + 1)
            kind, line = self._raw[start], bytearray(self._raw[start + 1:start + 1 + stride])
            prev = self._rows[-1] if self._rows else bytes(stride)
            if kind == 1:
                for k in range(bpp, stride):
                    line[k] = (line[k] + line[k - bpp]) & 255
            elif kind == 2:
                line = bytearray((a + b) & 255 for a, b in zip(line, prev))
            elif kind == 3:
                for k in range(stride):
                    left = line[k - bpp] if k >= bpp else 0
                    line[k] = (line[k] + ((left + prev[k]) >> 1)) & 255
            elif kind == 4:
                for k in range(stride):
                    a = line[k - bpp] if k >= bpp else 0
                    b = prev[k]
                    c = prev[k - bpp] if k >= bpp else 0
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[k] = (line[k] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            self._rows.append(bytes(line))
        return self._rows[y]

    def pixel(self, x, y):
        row = self._row(y)
        return tuple(row[x * self._bpp:x * self._bpp + 3])

    def pixels(self, rect, step=4):
        """The pixels of rect [x, y, w, h] (clipped to the picture), every step-th in each direction."""
        x0, y0 = max(0, rect[0]), max(0, rect[1])
        x1, y1 = min(self.width, rect[0] + rect[2]), min(self.height, rect[1] + rect[3])
        return [self.pixel(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step)]


def with_display(argv):
    """argv under xvfb-run when there is no display."""
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        return ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", *argv]
    return argv


def processes_named(pid, name):
    """pid and its running descendants whose command name (cut to 15
    characters, as the kernel keeps it) is name, nearest first."""
    found, todo = [], [pid]
    while todo:
        current = todo.pop(0)
        try:
            with open(f"/proc/{current}/stat") as f:
                # The state follows the name in parentheses; a zombie has ended already.
                ended = f.read().rsplit(")", 1)[1].split()[0] in "ZX"
            with open(f"/proc/{current}/comm") as f:
                if f.read().strip() == name[:15] and not ended:
                    found.append(current)
            for task in os.listdir(f"/proc/{current}/task"):
                with open(f"/proc/{current}/task/{task}/children") as f:
                    todo += [int(child) for child in f.read().split()]
        except OSError:
            continue
    return found


def simulator_pid(pid):
    """The simulator's own process: pid itself, or its descendant under xvfb-run."""
    found = processes_named(pid, os.path.basename(SHELL))
    return found[0] if found else None


class Simulator:
    """data_dir=None: a fresh temporary folder; data_dir=False: no --data-dir
    (the simulator picks the user's data folder); env: extra environment."""

    def __init__(self, *options, site=None, data_dir=None, env=None):
        self._own_data = data_dir is None or data_dir is False
        self.data_dir = tempfile.mkdtemp(prefix="zuna-e2e-data-") if self._own_data else data_dir
        self.log_file = os.path.join(self.data_dir, "debug.log")
        argv = [SHELL, "--control", "--log", self.log_file, *options]
        if data_dir is not False:
            argv += ["--data-dir", self.data_dir]
        if site:
            argv += ["--site", site]
        argv = with_display(argv)
        env = dict(os.environ, GTK_A11Y="none", NO_AT_BRIDGE="1", **(env or {}))
        self.stderr = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.stderr, env=env, bufsize=0)
        self._buffer = b""

    def send(self, cmd, timeout=30.0, **fields):
        """Sends one command, returns its reply (a dict)."""
        line = json.dumps(dict(cmd=cmd, **fields)) if isinstance(cmd, str) else cmd
        return self.send_line(line, timeout)

    def send_line(self, line, timeout=30.0):
        self.proc.stdin.write(line.encode("utf-8") + b"\n")
        self.proc.stdin.flush()
        return json.loads(self._read_line(timeout))

    def _read_line(self, timeout):
        deadline = time.monotonic() + timeout
        # A reply may be megabytes long: the chunks are joined once it is whole.
        chunks = [self._buffer]
        while b"\n" not in chunks[-1]:
            left = deadline - time.monotonic()
            if left <= 0:
                self._buffer = b"".join(chunks)
                raise SimulatorError("no reply within %.0f s; stderr:\n%s" % (timeout, self.stderr_text()))
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 1 << 20)
                if not chunk:
                    raise SimulatorError("the simulator ended (exit %s); stderr:\n%s"
                                         % (self.proc.wait(), self.stderr_text()))
                chunks.append(chunk)
        line, self._buffer = b"".join(chunks).split(b"\n", 1)
        return line.decode("utf-8")

    def ok(self, cmd, timeout=30.0, **fields):
        """Sends a command that must succeed; returns its reply."""
        reply = self.send(cmd, timeout, **fields)
        if not reply.get("ok"):
            raise SimulatorError("%s %s failed: %s\nlog:\n%s" % (cmd, fields, reply, self.log_text()))
        return reply

    def until(self, text, ms=20000):
        reply = self.send("until", timeout=ms / 1000 + 30, log=text, ms=ms)
        if not reply.get("ok"):
            raise SimulatorError("no log line with %r within %d ms\nlog:\n%s" % (text, ms, self.log_text()))

    def eval(self, js, timeout_ms=None):
        fields = {"js": js} if timeout_ms is None else {"js": js, "timeout_ms": timeout_ms}
        wait = (timeout_ms or EVAL_TIMEOUT_MS) / 1000 + 30
        return self.ok("eval", timeout=wait, **fields)["value"]

    def state(self):
        return self.ok("state")

    def lines(self):
        """The debug-log lines since the last call (the log command)."""
        return self.ok("log")["lines"]

    def calls(self):
        """The page calls since the last call (the calls command)."""
        return self.ok("calls")["calls"]

    def find(self, name):
        return self.ok("find", name=name)

    def text(self, name):
        return self.ok("text", name=name)["text"]

    def poll(self, probe, what, ms=10000, step_ms=50):
        """Lets the app run until probe() gives a true value, which it returns.
        ms is what a test expects at most on an idle machine; a loaded one
        gets POLL_SLACK times as long before the wait counts as failed."""
        deadline = time.monotonic() + ms * POLL_SLACK / 1000
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                raise SimulatorError("%s: not within %d ms\nlog:\n%s" % (what, ms * POLL_SLACK, self.log_text()[-4000:]))
            self.ok("wait", ms=step_ms)

    def tap(self, name):
        return self.ok("tap", name=name)

    def settled(self, name, ms=3000):
        """Waits until the object at name is on the screen and has stopped moving
        (its slides take 0.65 s, and every layout pass in a game drops the home
        and options buttons in again); returns its rectangle."""
        last = [None]

        def still():
            reply = self.find(name)
            rect = reply["rect"] if reply["found"] else None
            steady = rect is not None and rect == last[0] and rect[0] >= 0 and rect[1] >= 0
            last[0] = rect
            return steady and rect
        return self.poll(still, f"{name} settled", ms=ms)

    def post(self, message):
        """Posts a page message from the loaded page (a page of tests/e2e/site/probe_game.html)."""
        return self.eval("post(%s)" % json.dumps(message))

    def home_shown(self):
        """Waits until the home page is shown in state menu (after the splash or a way home)."""
        self.poll(lambda: (lambda s: s["state"] == 2 and s["webview"]["visible"])(self.state()),
                  "the home page shown", ms=20000, step_ms=100)

    def open_game(self, key):
        """Picks a game of the bundled home page as the player does; returns once
        it is ready. Log lines and page calls start from empty."""
        self.lines()
        self.calls()
        self.eval("document.querySelector('[data-row=catalogue] [data-game=\"%s\"]').click(); true" % key)
        self.until('CallFromJS[{"action":"game_ready"}]', 30000)

    def go_home(self):
        """The home button, the question confirmed, until the home page is shown
        again; the interstitial that the way home offers is closed, as the player
        does. Log lines start from empty; returns the page calls of the way home,
        as calls_around_ad gives them."""
        self.lines()
        self.calls()
        self.settled("Home")
        self.tap("Home")
        self.tap("ConfirmPanel/general_panel/but_confirm")
        self.until('CallFromJS[{"action":"init_homepage"}]', 30000)
        self.home_shown()
        shown = self.state()["ads"]["interstitial"]
        if shown:
            self.close_ad()
        return self.calls_around_ad(shown)

    def close_ad(self):
        """Presses the close button of the advert on the screen; returns once the
        app has the focus back, which the advert's screen took."""
        gained = self.log_count("simulator: focus gained")
        self.ok("ad", do="close")
        self.poll(lambda: self.log_count("simulator: focus gained") > gained, "the focus back after the advert")

    def calls_around_ad(self, shown=True):
        """The page calls since the last call, without the pause and the resume of
        an advert that was shown and closed meanwhile (each there once, the pause
        first; neither when shown is false), which are checked here."""
        calls = self.calls()
        focus = [c for c in calls if c in FOCUS_CALLS]
        if focus != (list(FOCUS_CALLS) if shown else []):
            raise SimulatorError("focus calls %s with the advert %s: %s" % (focus, "shown" if shown else "not shown",
                                                                           calls))
        return [c for c in calls if c not in FOCUS_CALLS]

    def page_process_pids(self):
        """The web engine's page processes of this simulator (its one view's, and
        any the engine keeps ready for the next page)."""
        pid = simulator_pid(self.proc.pid)
        return processes_named(pid, "WebKitWebProcess") if pid else []

    def log_count(self, text):
        """How many lines of the whole debug log so far contain text."""
        return sum(text in line for line in self.log_text().splitlines())

    def rest(self, ms=5000):
        """Waits until the native scene is at rest: no slide, fade or other tween
        runs, or the shell's clock stands still and holds them. Returns the state."""
        return self.poll(lambda: (lambda s: (s["tweens"] == 0 or s["timescale"] == 0) and s)(self.state()),
                         "the native scene at rest", ms=ms)

    def keep(self, name):
        """With ZUNA_E2E_SHOTS set, saves a screenshot there as NAME.png, taken
        once the scene is at rest (waited for in every run, so that the tour's
        steps are the same with and without it)."""
        self.rest()
        if SHOTS_DIR:
            self.ok("screenshot", path=os.path.join(SHOTS_DIR, name + ".png"))

    def screenshot(self):
        """A Screenshot of the device screen now."""
        fd, path = tempfile.mkstemp(prefix="zuna-e2e-shot-", suffix=".png")
        os.close(fd)
        try:
            self.ok("screenshot", path=path)
            return Screenshot(path)
        finally:
            os.remove(path)

    def log_text(self):
        try:
            with open(self.log_file, encoding="utf-8") as f:
                return f.read()
        except OSError:
            return "(no log)"

    def stderr_text(self, tail=6000):
        """The end of standard error so far (all of it with tail=None)."""
        self.stderr.seek(0)
        text = self.stderr.read()
        return text if tail is None else text[-tail:]

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write(b'{"cmd":"quit"}\n')
                self.proc.stdin.flush()
                self.proc.stdin.close()
                self.proc.wait(timeout=20)
            except (OSError, subprocess.TimeoutExpired):
                # The simulator itself, so that xvfb-run (when it is the
                # parent) still ends its X server instead of orphaning it.
                pid = simulator_pid(self.proc.pid)
                if pid:
                    os.kill(pid, signal.SIGKILL)
                try:
                    self.proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.proc.kill()
                    self.proc.wait()
        report = self.sanitizer_report()
        for stream in (self.proc.stdin, self.proc.stdout):
            try:
                stream.close()
            except OSError:
                pass
        self.stderr.close()
        if self._own_data:
            shutil.rmtree(self.data_dir, ignore_errors=True)
        if report:
            raise SimulatorError("the simulator's sanitizers reported:\n" + report)

    def sanitizer_report(self):
        """The first report of the address, leak or undefined-behaviour
        sanitizer on standard error (a sanitized build), or None."""
        text = self.stderr_text(tail=None)
        found = SANITIZER_REPORT.search(text)
        return text[found.start():found.start() + 8000] if found else None


class OtherOriginServer:
    """A plain HTTP server on 127.0.0.1 at a free port: same host as the home
    page, other port, so another origin. Serves the folder it is given."""

    def __init__(self, folder):
        handler_class = type("Quiet", (http.server.SimpleHTTPRequestHandler,),
                             {"log_message": lambda self, *a: None})
        self.httpd = socketserver.TCPServer(("127.0.0.1", 0),
                                            lambda *a: handler_class(*a, directory=folder))
        self.port = self.httpd.server_address[1]
        self.origin = f"http://127.0.0.1:{self.port}"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class SimulatorTest(unittest.TestCase):
    """Base of the suites: self.sim is started by start() and closed after each test."""

    def start(self, *options, site=None, data_dir=None, env=None):
        self.sim = Simulator(*options, site=site, data_dir=data_dir, env=env)
        self.addCleanup(self.sim.close)
        return self.sim
