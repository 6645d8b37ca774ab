"""The simulated device as the shell meets it: the simulator's options, the
user's data folder, the native scene driven by touches and keys of the
automation mode, focus, links and native games, orientation requests, and a
simulator whose readers went away."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from simulator import HOME_PAGE, SHELL, Screenshot, Simulator, build_site, simulator_pid, with_display

WIDTH, HEIGHT = 720, 1280


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


class Device(unittest.TestCase):
    """One simulator for the module: the splash takes 5 s of real time."""

    @classmethod
    def setUpClass(cls):
        cls.site = build_site({"{home}/index.html": "device_home.html"})
        cls.xdg = tempfile.mkdtemp(prefix="zuna-e2e-xdg-")
        cls.sim = Simulator("--screen", f"{WIDTH}x{HEIGHT}", "--dpi", "320", "--lang", "Italian",
                            "--app-version", "4.25", "--installed", "com.mellowforge.pebblerally",
                            site=cls.site, data_dir=False, env={"XDG_DATA_HOME": cls.xdg})
        try:
            cls.sim.until("ENDSPLASHSCREEN", ms=30000)
            cls.sim.until("CallFromJS[{\"action\":\"init_homepage\"}]")
            # The bar slides in after the splash.
            cls.sim.settled("Interface/Menu")
        except Exception:
            cls.sim.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.sim.close()
        shutil.rmtree(cls.xdg, ignore_errors=True)
        shutil.rmtree(cls.site, ignore_errors=True)

    def objects(self):
        return self.sim.ok("state")["objects"]

    def wait_for(self, what, check):
        self.sim.poll(check, what, ms=5000, step_ms=100)

    def centre(self, name):
        found = self.sim.ok("find", name=name)
        self.assertTrue(found["found"], name)
        x, y, w, h = found["rect"]
        return x + w / 2, y + h / 2

    def post(self, **message):
        self.sim.post(message)

    def test_0_the_scene_keeps_its_clock_while_nothing_moves(self):
        # The bar has settled and nothing moves on the home page: the scene
        # still ticks at its rate, on real time (its timers and tweens run on it).
        before = self.sim.ok("state")
        self.sim.ok("wait", ms=1500)
        after = self.sim.ok("state")
        frames = after["frames"] - before["frames"]
        seconds = after["clock"] - before["clock"]
        # Loose bounds: a machine busy with other work slows the frames, and a
        # scene that stopped ticking would show none at all.
        self.assertGreater(seconds, 0.5, (before, after))
        self.assertGreater(frames, 10, (before, after))
        self.assertLessEqual(frames, seconds * 66, "more ticks than the 60 a second asked for")

    def test_1_options_reach_the_shell_and_the_store_is_in_the_users_data_folder(self):
        state = self.sim.ok("state")
        self.assertEqual(state["state"], 2)
        self.assertEqual(state["lang"], "italian")
        self.assertEqual(state["orientation"], "portrait")
        web = state["webview"]
        self.assertTrue(web["visible"])
        self.assertEqual(web["url"], HOME_PAGE)
        left, top, right, bottom = web["margins"]
        self.assertEqual((left, right), (0, 0))
        self.assertTrue(0 < top < HEIGHT / 4 and 0 < bottom < HEIGHT / 4, web["margins"])
        # The header sits in the bar above the web view, inside the screen.
        x, y, w, h = self.sim.ok("find", name="Interface/zuna_header")["rect"]
        self.assertTrue(0 <= x and x + w <= WIDTH and 0 <= y < top, (x, y, w, h, top))
        # --dpi: the page's CSS pixels follow the density, as on a phone (720 pixels at 320 dpi: 360).
        self.assertEqual(self.sim.eval("window.innerWidth"), WIDTH * 160 // 320)
        # --app-version and --lang as the home page received them.
        received = self.sim.eval("window.received")
        self.assertIn(["unityToGameOnAppVersionID", 4.25], received)
        self.assertIn(["unityToGameOnChangeLanguage", {"lang": "italian"}], received)
        # No --data-dir: the store and the pages' storage live in the user's data folder.
        self.assertTrue(os.path.isfile(os.path.join(self.xdg, "zuna-shell", "store.db")))
        self.assertTrue(os.path.isdir(os.path.join(self.xdg, "zuna-shell", "web")))
        self.assertIn("simulator: keeping the screen awake", self.sim.log_text())

    def test_2_touches_and_the_back_key_drive_the_native_scene(self):
        # A press that slides off the options button before its release does not open it.
        x, y = self.centre("Interface/Menu")
        self.sim.ok("press", x=x, y=y)
        self.sim.ok("move", x=x, y=HEIGHT / 2)
        self.sim.ok("release")
        self.sim.ok("wait", ms=300)
        self.assertNotIn("MenuConfigPanel", self.objects())
        # One that stays on it does; the panel speaks the --lang language.
        self.sim.ok("press", x=x, y=y)
        self.sim.ok("move", x=x + 2, y=y + 2)
        self.sim.ok("release")
        self.wait_for("the options panel", lambda: "MenuConfigPanel" in self.objects())
        self.assertEqual(self.sim.ok("text", name="MenuConfigPanel/general_panel/Header/text/Text")["text"], "OPZIONI")
        self.assertFalse(self.sim.ok("state")["webview"]["visible"])
        self.sim.ok("tap", name="MenuConfigPanel/general_panel/Header/Exit")
        self.wait_for("the options panel to close", lambda: "MenuConfigPanel" not in self.objects())
        self.wait_for("the web view again", lambda: self.sim.ok("state")["webview"]["visible"])

        # The back key on the home page asks before leaving; "no" stays.
        self.sim.ok("back")
        self.wait_for("the leave question", lambda: "ConfirmPanel" in self.objects())
        self.assertTrue(self.sim.ok("text", name="ConfirmPanel/general_panel/text_expl/Text")["text"])
        x, y = self.centre("ConfirmPanel/general_panel/but_negate")
        self.sim.ok("tap", x=x, y=y)
        self.wait_for("the question to close", lambda: "ConfirmPanel" not in self.objects())
        self.assertEqual(self.sim.ok("state")["state"], 2)

    def test_3_focus_changes_reach_the_page(self):
        self.sim.ok("calls")
        self.sim.ok("focus", value=False)
        self.sim.ok("focus", value=True)
        self.sim.until("simulator: focus gained")
        self.wait_for("the page calls", lambda: ["unityToGamePause"] in self.sim.eval("window.received")
                      and ["unityToGameResume"] in self.sim.eval("window.received"))
        self.assertEqual(self.sim.ok("calls")["calls"], ["unityToGamePause()", "unityToGameResume()"])

    def test_4_links_open_through_the_desktop_and_native_games_show_a_notice(self):
        self.sim.ok("log")
        self.post(action="openlink", link="https://example.com/news?a=1")
        self.sim.until("simulator: openURL https://example.com/news?a=1")
        self.post(action="openlink", link="javascript:alert(1)")
        self.sim.until("simulator: refused to open javascript:alert(1)")
        # Installed (--installed): launched, with a notice in the window.
        self.post(action="game_selected", game="native-pebble-rally")
        self.sim.until("simulator: launched the installed app com.mellowforge.pebblerally")
        # Not installed: its store page.
        self.post(action="game_selected", game="native-moss-golf")
        self.sim.until("simulator: openURL https://play.google.com/store/apps/details?id=com.mellowforge.mossgolf")
        self.assertEqual(self.sim.ok("state")["state"], 2)

    def test_5_the_shells_orientation_requests_turn_the_screen(self):
        self.post(action="game_selected", game="e2e-landscape")
        self.wait_for("the preloader", lambda: self.sim.ok("state")["state"] == 0)
        self.post(action="game_init", name="e2e-landscape", orientation="landscape")
        self.post(action="game_ready")
        # The screen turns with the game's start. What the window shows of the
        # page from then on is the page at its turned size or nothing at all,
        # never an earlier picture at the portrait size beside an empty band.
        shots = []
        for i in range(20):
            shots.append(os.path.join(self.sim.data_dir, f"turn-{i}.png"))
            self.sim.ok("screenshot", path=shots[-1], shown=True)
        self.wait_for("the game", lambda: self.sim.ok("state")["state"] == 3)
        self.wait_for("the turn", lambda: self.sim.ok("state")["orientation"] == "landscape")
        left, top, right, bottom = self.sim.ok("state")["webview"]["margins"]
        page = lambda p: abs(p[0] - 0x3d) + abs(p[1] - 0x5a) + abs(p[2] - 0x80) < 24  # the page's background
        box_w, box_h = HEIGHT - left - right, WIDTH - top - bottom
        for path in shots:
            shot = Screenshot(path)
            if shot.width != HEIGHT:
                continue  # taken before the turn
            # A column beyond the portrait width and one within it, each down the box.
            far = [page(shot.pixel(left + box_w * 9 // 10, top + box_h * k // 8)) for k in range(1, 8)]
            near = [page(shot.pixel(left + box_w // 5, top + box_h * k // 8)) for k in range(2, 8)]
            self.assertEqual(set(far + near), {all(far + near)}, path)
        shot = os.path.join(self.sim.data_dir, "landscape.png")
        self.sim.ok("screenshot", path=shot)
        with open(shot, "rb") as f:
            head = f.read(24)
        self.assertEqual((int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")), (HEIGHT, WIDTH))


class WindowedRuns(unittest.TestCase):
    """Runs as `make run` starts them: no automation, only the log to watch."""

    def setUp(self):
        self.data = tempfile.mkdtemp(prefix="zuna-e2e-data-")
        self.addCleanup(shutil.rmtree, self.data, True)
        self.log = os.path.join(self.data, "debug.log")

    def run_until(self, site, line, env=None, stderr=subprocess.DEVNULL, files=()):
        """Starts the simulator, waits (30 s at most) until the log has line and
        every file of files exists, checks that it still runs, then ends it."""
        proc = subprocess.Popen(with_display([SHELL, "--data-dir", self.data, "--log", self.log, "--site", site]),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr,
                                env=dict(os.environ, GTK_A11Y="none", NO_AT_BRIDGE="1", **(env or {})))
        if stderr == subprocess.PIPE:
            proc.stderr.close()  # every log line now meets a pipe without a reader
        pid = None
        try:
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and proc.poll() is None:
                pid = pid or simulator_pid(proc.pid)
                if line in read(self.log) and all(os.path.exists(f) for f in files):
                    break
                time.sleep(0.1)
            self.assertIsNone(proc.poll(), "the simulator ended:\n" + read(self.log))
            self.assertIn(line, read(self.log))
        finally:
            if pid:
                os.kill(pid, signal.SIGTERM)
            proc.wait(timeout=30)

    def test_a_closed_standard_error_does_not_end_the_simulator(self):
        site = build_site({"{home}/index.html": "plain.html"})
        self.addCleanup(shutil.rmtree, site, True)
        self.run_until(site, f"CallOnLoaded[{HOME_PAGE}]", stderr=subprocess.PIPE)

    def test_links_open_in_the_desktops_browser_through_gio(self):
        # The desktop's default browser here is a script that writes down the address it gets.
        home = tempfile.mkdtemp(prefix="zuna-e2e-xdg-")
        self.addCleanup(shutil.rmtree, home, True)
        opened = os.path.join(home, "opened.txt")
        browser = os.path.join(home, "browser.sh")
        with open(browser, "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"$1\" > {opened}.part && mv {opened}.part {opened}\n")
        os.chmod(browser, 0o755)
        os.makedirs(os.path.join(home, "data", "applications"))
        with open(os.path.join(home, "data", "applications", "e2e-browser.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=e2e browser\nNoDisplay=true\n"
                    f"Exec={browser} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
        os.makedirs(os.path.join(home, "config"))
        with open(os.path.join(home, "config", "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/https=e2e-browser.desktop\n"
                    "x-scheme-handler/http=e2e-browser.desktop\n")
        link = "https://example.com/e2e?a=1&b=two%20words;$(touch%20x)"
        page = ("<script>window.ZunaShell.postMessage(JSON.stringify("
                f"{{action: 'openlink', link: {json.dumps(link)}}}));</script>")
        site = build_site({"{home}/index.html": page})
        self.addCleanup(shutil.rmtree, site, True)
        self.run_until(site, f"simulator: opening {link} in the browser", files=[opened],
                       env={"XDG_DATA_HOME": os.path.join(home, "data"), "XDG_CONFIG_HOME": os.path.join(home, "config")})
        self.assertEqual(read(opened), link + "\n")

    def test_automation_ends_cleanly_when_its_replies_have_no_reader(self):
        site = build_site({"{home}/index.html": "plain.html"})
        self.addCleanup(shutil.rmtree, site, True)
        sim = Simulator(site=site)
        self.addCleanup(sim.close)
        sim.until("simulator: serving")
        sim.proc.stdout.close()
        sim.proc.stdin.write(b'{"cmd":"state"}\n')
        sim.proc.stdin.flush()
        self.assertEqual(sim.proc.wait(timeout=30), 0)
        self.assertIn("automation: cannot write a reply; quitting", sim.log_text())


if __name__ == "__main__":
    unittest.main()
