"""The automation protocol and the embedded site server, as a web team's CI meets them."""

import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import urllib.error
import urllib.request

from simulator import HOME, HOME_PAGE, SHELL, Simulator, SimulatorTest, build_site, with_display


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", head[16:24])


class AutomationProtocol(SimulatorTest):
    def setUp(self):
        self.site = build_site({"{home}/index.html": "plain.html", "assets/app.js": "var x = 1;\n",
                                "assets/sub/index.html": "<p>sub</p>"})

    def test_every_line_gets_one_reply_and_bad_lines_do_not_stop_it(self):
        sim = self.start(site=self.site)
        cases = [
            ("not json at all", "not a JSON object"),
            ("", "not a JSON object"),
            ("[1,2,3]", "not a JSON object"),
            ('{"ms": 5}', "missing \"cmd\""),
            ('{"cmd": 7}', "missing \"cmd\""),
            ('{"cmd":"fly"}', "unknown command"),
            ('{"cmd":"wait"}', "wait needs"),
            ('{"cmd":"wait","ms":-1}', "wait needs"),
            ('{"cmd":"tap","x":"a","y":1}', "tap needs"),
            ('{"cmd":"focus","value":"yes"}', "focus needs"),
            ('{"cmd":"screen","width":5,"height":5}', "screen needs"),
            ('{"cmd":"ad","do":"close"}', "no full-screen ad"),
            ('{"cmd":"ad","do":"open"}', "ad knows only"),
            ('{"cmd":"text","name":"NoSuchObject"}', "no active object"),
            ('{"cmd":"tap","name":7}', "tap needs \"name\""),
            ('{"cmd":"eval","js":"1","timeout_ms":0}', "\"timeout_ms\" must be"),
            ('{"cmd":"eval","js":"1","timeout_ms":-5}', "\"timeout_ms\" must be"),
            ('{"cmd":"eval","js":"1","timeout_ms":"300"}', "\"timeout_ms\" must be"),
            ('{"cmd":"eval","js":"1","timeout_ms":600001}', "\"timeout_ms\" must be"),
        ]
        for line, error in cases:
            with self.subTest(line=line):
                reply = sim.send_line(line)
                self.assertFalse(reply["ok"])
                self.assertIn(error, reply["error"])
        self.assertEqual(sim.send("wait", ms=50), {"ok": True})
        self.assertEqual(sim.send("find", name="NoSuchObject"), {"ok": True, "found": False})
        # eval answers JSON data, or an error that says why it cannot.
        sim.until(f"CallOnLoaded[{HOME_PAGE}]")
        self.assertEqual(sim.send("eval", js="({a: [1, 'x'], b: undefined, c: NaN})"),
                         {"ok": True, "value": {"a": [1, "x"], "c": None}})
        for js in ["var a = {}; a.self = a; a", "Promise.resolve(1)", "document.body", "[1, () => 2]"]:
            with self.subTest(js=js):
                reply = sim.send("eval", js=js)
                self.assertFalse(reply["ok"], reply)
                self.assertIn("not a JSON value", reply["error"])
        self.assertEqual(sim.send("eval", js="1 + 1"), {"ok": True, "value": 2})
        # Nobody can click a page's own dialogs here: they are answered at once.
        sim.lines()
        self.assertEqual(sim.eval("[alert('hi'), confirm('sure?'), prompt('name?', 'x')]"), [None, False, None])
        self.assertEqual([l for l in sim.lines() if l.startswith("webview: the page's")],
                         ["webview: the page's alert(\"hi\") closed at once",
                          "webview: the page's confirm(\"sure?\") answered false at once",
                          "webview: the page's prompt(\"name?\") answered null at once"])
        # A script that runs past its timeout gets the timeout error; its result,
        # when it comes, is dropped and never answers a later command.
        timed_out = "the script did not finish within 300 ms: the page may be stuck"
        reply = sim.send("eval", js="(function () { var t = Date.now(); while (Date.now() - t < 1500) {} "
                                    "return 'late'; })()", timeout_ms=300)
        self.assertFalse(reply["ok"], reply)
        self.assertIn(timed_out, reply["error"])
        self.assertEqual(sim.state()["webview"]["url"], HOME_PAGE)
        self.assertEqual(sim.eval("'next'"), "next")
        self.assertIn("automation: dropped the late result of an eval that timed out", sim.lines())
        # A page stuck for good: every eval times out, native commands still
        # answer, a screenshot shows the last frame the page painted (its
        # green, not the red it was given and never painted), and the run
        # still ends cleanly.
        sim.poll(lambda: sim.state()["webview"]["visible"], "the page shown", ms=20000, step_ms=100)
        for js in ["document.body.style.background = 'rgb(220, 20, 20)'; while (true) {}", "1"]:
            reply = sim.send("eval", js=js, timeout_ms=300)
            self.assertFalse(reply["ok"], reply)
            self.assertIn(timed_out, reply["error"])
            self.assertEqual(sim.state()["webview"]["url"], HOME_PAGE)
        shot, margins = sim.screenshot(), sim.state()["webview"]["margins"]
        middle = shot.pixel((shot.width + margins[0] - margins[2]) // 2, (shot.height + margins[1] - margins[3]) // 2)
        self.assertTrue(all(abs(a - b) < 12 for a, b in zip(middle, (0x1e, 0x7a, 0x4c))), middle)
        self.assertEqual(sim.send("back"), {"ok": True})
        self.assertEqual(sim.send("quit"), {"ok": True})
        self.assertEqual(sim.proc.wait(timeout=20), 0)

    def test_until_log_and_calls(self):
        sim = self.start(site=self.site)
        sim.until("simulator: serving")
        # The line stays until a log command takes it, so until still sees it.
        sim.until("simulator: serving")
        lines = sim.ok("log")["lines"]
        self.assertTrue(any("simulator: serving" in l and HOME.netloc in l for l in lines), lines)
        self.assertFalse(any("simulator: warning:" in l for l in lines), lines)
        self.assertEqual(sim.send("until", log="simulator: serving", ms=200), {"ok": False, "error": "timeout"})
        self.assertIsInstance(sim.ok("calls")["calls"], list)
        self.assertEqual(sim.ok("calls")["calls"], [])

    def test_quit_exits_zero_and_end_of_input_too(self):
        sim = self.start(site=self.site)
        self.assertEqual(sim.send("quit"), {"ok": True})
        self.assertEqual(sim.proc.wait(timeout=20), 0)
        sim2 = Simulator("--site", self.site)
        sim2.proc.stdin.close()
        try:
            self.assertEqual(sim2.proc.wait(timeout=30), 0)
        finally:
            sim2.close()

    def test_screenshot_is_the_device_screen_and_follows_the_screen_command(self):
        sim = self.start("--screen", "720x1280", site=self.site)
        out = tempfile.mkdtemp(prefix="zuna-e2e-shot-")
        sim.until("simulator: serving")
        sim.ok("screenshot", path=os.path.join(out, "a.png"))
        self.assertEqual(png_size(os.path.join(out, "a.png")), (720, 1280))
        self.assertEqual(sim.ok("state")["orientation"], "portrait")
        sim.ok("screen", width=1280, height=720)
        self.assertEqual(sim.ok("state")["orientation"], "landscape")
        sim.ok("screenshot", path=os.path.join(out, "b.png"))
        self.assertEqual(png_size(os.path.join(out, "b.png")), (1280, 720))
        reply = sim.send("screenshot", path="/nonexistent-folder/x.png")
        self.assertFalse(reply["ok"])

    def test_state_reports_the_device_and_the_web_view(self):
        # No fill: a test banner would otherwise show within a second, racing the state.
        sim = self.start("--ads", "nofill", site=self.site)
        state = sim.ok("state")
        for field in ("state", "lang", "audio", "volume", "timescale", "tweens", "orientation", "webview", "ads",
                      "objects"):
            self.assertIn(field, state)
        self.assertEqual(state["ads"], {"banner": False, "interstitial": False, "rewarded": False})
        self.assertEqual(state["volume"], 1.0)
        self.assertEqual(state["timescale"], 1.0)


class SiteServer(SimulatorTest):
    def setUp(self):
        self.site = build_site({"{home}/index.html": "plain.html", "assets/app.js": "var x = 1;\n",
                                "assets/sub/index.html": "<p>sub</p>", "assets/data.json": "{}"})
        outside = os.path.join(os.path.dirname(self.site), os.path.basename(self.site) + "-secret.txt")
        with open(outside, "w") as f:
            f.write("the outside file's content")
        self.addCleanup(os.remove, outside)
        self.secret_name = os.path.basename(outside)
        os.symlink(outside, os.path.join(self.site, "assets", "link.txt"))

    def raw_get(self, path):
        """Status line of a GET sent as written (no client-side normalising of "..")."""
        with socket.create_connection((HOME.hostname, HOME.port), timeout=10) as s:
            s.sendall(f"GET {path} HTTP/1.1\r\nHost: {HOME.netloc}\r\nConnection: close\r\n\r\n".encode())
            data = b""
            while chunk := s.recv(65536):
                data += chunk
        return int(data.split(b" ", 2)[1]), data

    def test_serves_the_folder_with_types_and_refuses_what_is_outside(self):
        sim = self.start(site=self.site)
        sim.until("simulator: serving")
        base = f"{HOME.scheme}://{HOME.netloc}"
        with urllib.request.urlopen(HOME_PAGE) as r:
            self.assertEqual(r.headers.get_content_type(), "text/html")
            self.assertIn(b"plain page", r.read())
        with urllib.request.urlopen(base + "/assets/app.js") as r:
            self.assertEqual(r.headers.get_content_type(), "text/javascript")
        with urllib.request.urlopen(base + "/assets/data.json") as r:
            self.assertEqual(r.headers.get_content_type(), "application/json")
        # A folder without its "/" is redirected to it, then answered with its index.html.
        with urllib.request.urlopen(base + "/assets/sub") as r:
            self.assertTrue(r.geturl().endswith("/assets/sub/"))
            self.assertEqual(r.read(), b"<p>sub</p>")
        with urllib.request.urlopen(base + "/assets/sub?level=3&x=%20") as r:
            self.assertTrue(r.geturl().endswith("/assets/sub/?level=3&x=%20"), r.geturl())
        for path in ["/../" + self.secret_name, "/assets/../../" + self.secret_name,
                     "/%2e%2e/" + self.secret_name, "/assets%2f..%2f..%2f" + self.secret_name,
                     "/assets/link.txt", "/nothing-here.html", "/assets/"]:
            with self.subTest(path=path):
                status, data = self.raw_get(path)
                self.assertIn(status, (400, 404), data[:200])
                # Neither the file nor where it lies: a not-found page names only the path asked for.
                self.assertNotIn(b"outside file", data)
                self.assertNotIn(self.site.encode(), data)
        status, _ = self.raw_get("/assets/app.js")
        self.assertEqual(status, 200)
        req = urllib.request.Request(base + "/assets/app.js", data=b"x", method="POST")
        with self.assertRaises(urllib.error.HTTPError) as e:
            urllib.request.urlopen(req)
        self.assertEqual(e.exception.code, 405)

    def test_a_port_in_use_stops_the_simulator_with_a_clear_message(self):
        blocker = socket.socket()
        blocker.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        blocker.bind((HOME.hostname, HOME.port))
        blocker.listen(1)
        self.addCleanup(blocker.close)
        sim = self.start(site=self.site)
        code = sim.proc.wait(timeout=60)
        self.assertEqual(code, 2)
        self.assertIn("already in use", sim.stderr_text())

    def test_a_data_folder_in_use_stops_a_second_simulator_before_it_opens_the_store(self):
        first = self.start(site=self.site)
        first.until("simulator: serving")
        second = Simulator(site=self.site, data_dir=first.data_dir)
        self.addCleanup(second.close)
        self.assertEqual(second.proc.wait(timeout=60), 2)
        self.assertIn("is in use by another simulator", second.stderr_text())
        first.ok("state")  # the first one runs on

    def test_options_are_checked(self):
        for args, text in [(["--screen", "big"], "--screen"), (["--ads", "sometimes"], "--ads"),
                           (["--frobnicate"], "unknown option"), (["--dpi"], "needs a value"),
                           (["--site", "--control"], "--site needs a value: DIR, not the option --control")]:
            with self.subTest(args=args):
                run = subprocess.run([SHELL, *args], capture_output=True, text=True, timeout=30)
                self.assertEqual(run.returncode, 2)
                self.assertIn(text, run.stderr)
        run = subprocess.run([SHELL, "--help"], capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 0)
        self.assertIn("--installed", run.stdout)
        self.assertIn("Home page of this build: " + HOME_PAGE + "\n", run.stdout)
        self.assertIn("DIR" + HOME.path, run.stdout)
        run = subprocess.run([SHELL, "--version"], capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 0)
        self.assertRegex(run.stdout, r"^zuna-shell \d+\.\d+\n$")

    def test_folders_and_stores_it_cannot_use_stop_it_with_a_clear_message(self):
        missing = os.path.join(tempfile.mkdtemp(prefix="zuna-e2e-"), "no-such-site")
        blocked = os.path.join(self.site, "assets", "app.js", "data")  # below a file
        fifo_data = tempfile.mkdtemp(prefix="zuna-e2e-data-")
        self.addCleanup(shutil.rmtree, fifo_data, True)
        fifo = os.path.join(fifo_data, "store.db")
        os.mkfifo(fifo)  # opening it to read would wait for a writer for ever
        for options, texts in [(["--site", missing], ["zuna-shell: no site folder to serve (looked for " + missing + ")"]),
                               (["--data-dir", blocked], ["zuna-shell: cannot create the data folder " + blocked]),
                               (["--data-dir", fifo_data], [fifo + " is not a regular file but a FIFO",
                                                            "zuna-shell: cannot open the store " + fifo])]:
            with self.subTest(options=options):
                run = subprocess.run(with_display([SHELL, "--control", "--site", self.site, *options]),
                                     stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 2)
                for text in texts:
                    self.assertIn(text, run.stderr)
                self.assertEqual(run.stdout, "")

    def test_a_site_without_the_home_page_is_named_at_start(self):
        if not HOME.path.strip("/"):
            self.skipTest("the home page is the site's root")
        # The pages one folder too high: the usual mistake with --site.
        site = build_site({"index.html": "plain.html"})
        sim = self.start(site=site)
        sim.until(f"CallOnLoaded[{HOME_PAGE}]")  # the server's "not found"
        # One line that names the file looked for.
        home_file = HOME.path + ("index.html" if HOME.path.endswith("/") else "")
        warning = [l for l in sim.lines() if "simulator: warning:" in l]
        self.assertEqual(warning, [f"simulator: warning: no home page: looked for {os.path.realpath(site)}"
                                   f"{home_file}, the file served at {HOME_PAGE}"])
        # The web view shows a page that says what is missing, not a blank one.
        text = sim.eval("document.body.innerText")
        self.assertIn(f"The site folder has no file {home_file}.", text)
        self.assertIn("This is the home page of this build", text)
        # A path from the request is shown escaped; the hint is for the home page only.
        status, data = self.raw_get("/games/%3Cb%3Ebold%3C/b%3E.html")
        self.assertEqual(status, 404)
        self.assertIn(b"<code>/games/&lt;b&gt;bold&lt;/b&gt;.html</code>", data)
        self.assertNotIn(b"<b>", data)
        self.assertNotIn(b"home page of this build", data)
        # It still runs: the page comes once it is there.
        build_site({"{home}/index.html": "plain.html"}, root=site)
        sim.ok("eval", js=f"location.href = {json.dumps(HOME_PAGE)}; true")
        sim.until(f"CallOnLoaded[{HOME_PAGE}]")
        self.assertEqual(sim.eval("document.getElementById('hello').textContent"), "plain page")


class DeviceSimulation(SimulatorTest):
    def test_offline_pages_fail_to_load_until_the_network_is_back(self):
        site = build_site({"{home}/index.html": "plain.html"})
        sim = self.start("--offline", site=site)
        sim.until("CallOnError[")
        # The engine's error page then finishes under the address, as on Android.
        sim.until(f"CallOnLoaded[{HOME_PAGE}]")
        errors = [l for l in sim.ok("log")["lines"] if l.startswith("CallOnError[")]
        self.assertEqual(errors, [f"CallOnError[no network connection ({HOME_PAGE})]"])
        self.assertIsNone(sim.eval("document.getElementById('hello')"))
        sim.ok("network", value=True)
        sim.ok("eval", js=f"location.href = {json.dumps(HOME_PAGE)}; true")
        sim.until(f"CallOnLoaded[{HOME_PAGE}]")
        self.assertEqual(sim.eval("document.getElementById('hello').textContent"), "plain page")
        sim.ok("network", value=False)
        self.assertIn("simulator: network off", sim.ok("log")["lines"])
