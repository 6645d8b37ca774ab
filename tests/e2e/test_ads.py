"""Adverts in the simulator: the drawn test banner, interstitial and rewarded
video of each --ads mode, seen through the automation state, screenshots and
the page's answers. One simulator per mode."""

import os
import shutil
import struct
import tempfile
import time
import unittest
import zlib

from simulator import Simulator, SimulatorError, build_site

LOADED = "simulator: test rewarded video loaded"
ANSWER = "e2e-reward-answer"
BANNER_YELLOW = (250, 214, 64)  # the test banner's fill


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG format"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = prev[i]
            corner = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + left) & 0xFF
            elif filt == 2:
                line[i] = (line[i] + up) & 0xFF
            elif filt == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif filt == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def near(colour, expected, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


class AdsMode(unittest.TestCase):
    """One simulator with --ads MODE for the whole class, on the test home page."""

    MODE = None

    @classmethod
    def setUpClass(cls):
        cls.site = build_site({"{home}/index.html": "ads_home.html"})
        cls.sim = Simulator("--ads", cls.MODE, site=cls.site)
        cls.requests = 0  # rewarded requests the page made
        cls.sim.until("e2e-ads-page-ready")

    @classmethod
    def tearDownClass(cls):
        cls.sim.close()
        shutil.rmtree(cls.site, ignore_errors=True)

    def log_count(self, text):
        return sum(text in line for line in self.sim.log_text().splitlines())

    def wait_log_count(self, text, count, ms=30000):
        """Lets the app run until the debug log holds count lines with text."""
        deadline = time.monotonic() + ms / 1000
        while self.log_count(text) < count:
            if time.monotonic() > deadline:
                raise SimulatorError("fewer than %d lines with %r\nlog:\n%s" % (count, text, self.sim.log_text()))
            self.sim.ok("wait", ms=50)

    def ask_reward(self):
        """The page asks for a rewarded video; returns the answers it had before."""
        before = self.sim.eval("window.rewardAnswers.length")
        type(self).requests += 1
        self.sim.eval("askReward(%d)" % self.requests)
        return before

    def assert_answered_once(self, before, result):
        """The request made after `before` answers got exactly one answer, result,
        and the app runs again at full volume."""
        self.wait_log_count(ANSWER, before + 1)
        self.sim.ok("wait", ms=300)  # room for a second answer, which must not come
        answers = self.sim.eval("window.rewardAnswers")
        self.assertEqual(answers[before:], [{"result": result, "callback": self.requests}])
        state = self.sim.ok("state")
        self.assertEqual(state["timescale"], 1.0)
        self.assertEqual(state["volume"], 1.0)
        self.assertFalse(state["ads"]["rewarded"])


class Fill(AdsMode):
    MODE = "fill"

    def test_banner_shows_at_the_bottom_within_the_reserved_area(self):
        self.sim.until("ENDSPLASHSCREEN")
        out = tempfile.mkdtemp(prefix="zuna-e2e-ads-")
        self.addCleanup(shutil.rmtree, out, True)
        loaded = "simulator: test banner loaded"
        self.wait_log_count(loaded, 1)
        # Portrait, then turned to landscape: the turn reloads the banner at its new height.
        for width, height in ((1080, 1920), (1920, 1080)):
            with self.subTest(screen="%dx%d" % (width, height)):
                if width > height:
                    loads = self.log_count(loaded)
                    self.sim.ok("screen", width=width, height=height)
                    self.sim.until("ORIENTATION CHANGED")
                    self.wait_log_count(loaded, loads + 1)
                self.sim.ok("wait", ms=100)  # the shown banner is drawn at the next frame
                state = self.sim.ok("state")
                self.assertTrue(state["ads"]["banner"])
                reserve = state["webview"]["margins"][3]
                self.assertGreater(reserve, 0)

                path = os.path.join(out, "banner-%d.png" % width)
                self.sim.ok("screenshot", path=path)
                shot_width, shot_height, rows = read_png(path)
                self.assertEqual((shot_width, shot_height), (width, height))
                x = width // 20  # clear of the label in the middle and of the frame at the edge
                self.assertTrue(near(rows[height - 10][x], BANNER_YELLOW), rows[height - 10][x])
                top = height - 10
                while top > 0 and near(rows[top - 1][x], BANNER_YELLOW):
                    top -= 1
                # The strip (below its frame line) starts inside the reserve and fills most of it.
                self.assertGreaterEqual(top, height - reserve, "the banner reaches above the reserved area")
                self.assertLess(top, height - reserve + 8, "the banner is far shorter than the reserve")
                # The page, right above the reserve, is not covered.
                self.assertFalse(near(rows[height - reserve - 5][x], BANNER_YELLOW))

    def show_interstitial(self):
        """The page asks for an interlevel advert; returns once it is on the screen
        and the app has lost the focus to it."""
        lost = self.log_count("simulator: focus lost")
        self.sim.eval("askInterstitial()")
        self.sim.poll(lambda: self.sim.ok("state")["ads"]["interstitial"], "the interstitial on the screen")
        self.wait_log_count("simulator: focus lost", lost + 1)

    def test_interlevel_advert_shows_the_test_interstitial_until_closed(self):
        loaded = "simulator: test interstitial loaded"
        self.wait_log_count(loaded, 1)
        before = self.log_count(loaded)
        gained = self.log_count("simulator: focus gained")
        self.sim.calls()
        self.show_interstitial()
        # Its screen takes the app's focus, as an advert's own screen does on a device...
        self.assertEqual(self.sim.calls(), ["unityToGamePause()"])
        self.sim.ok("ad", do="close")
        state = self.sim.ok("state")
        self.assertFalse(state["ads"]["interstitial"])
        self.assertEqual(state["timescale"], 1.0)
        # ... and gives it back once closed.
        self.wait_log_count("simulator: focus gained", gained + 1)
        self.assertEqual(self.sim.calls(), ["unityToGameResume()"])
        # The next one is asked for at once on the close.
        self.wait_log_count(loaded, before + 1, ms=30000)

        # Focus lost elsewhere as well (the window's, here the focus command):
        # one pause, and the resume only once both have come back.
        self.show_interstitial()
        self.sim.ok("focus", value=False)
        self.addCleanup(self.sim.ok, "focus", value=True)
        self.assertEqual(self.sim.calls(), ["unityToGamePause()"])
        self.sim.ok("ad", do="close")
        self.wait_log_count(loaded, before + 2, ms=30000)  # the close has been handled
        self.assertEqual(self.sim.calls(), [])
        self.sim.ok("focus", value=True)
        self.assertEqual(self.sim.calls(), ["unityToGameResume()"])

    def test_offline_adverts_fail_to_load_and_retry_until_the_network_returns(self):
        loaded = "simulator: test interstitial loaded"
        offline = "simulator: test interstitial not loaded: no network"
        self.wait_log_count(loaded, 1)
        loads = self.log_count(loaded)
        self.sim.ok("network", value=False)
        self.addCleanup(self.sim.ok, "network", value=True)
        # The advert already loaded still shows; the next one, asked for on its close, cannot load.
        self.show_interstitial()
        self.sim.ok("ad", do="close")
        self.wait_log_count(offline, 2)  # failed, asked for again after its delay, failed
        self.assertEqual(self.log_count(loaded), loads)
        self.sim.ok("network", value=True)
        self.wait_log_count(loaded, loads + 1)

    def test_rewarded_video_answers_true_when_run_out_and_false_when_closed_early(self):
        self.wait_log_count(LOADED, 1)
        loads = self.log_count(LOADED)
        earned = self.log_count("_onRewardEarned")
        gained = self.log_count("simulator: focus gained")
        lost = self.log_count("simulator: focus lost")
        self.sim.calls()
        before = self.ask_reward()
        self.sim.until("PLAY VIDEO")
        self.wait_log_count("simulator: focus lost", lost + 1)
        state = self.sim.ok("state")
        self.assertTrue(state["ads"]["rewarded"])
        self.assertEqual(state["timescale"], 0.0)  # the game is paused while it plays
        self.assertEqual(state["volume"], 0.0)
        self.assertEqual(self.sim.calls(), ["unityToGamePause()"])  # the video takes the focus
        self.wait_log_count("_onRewardEarned", earned + 1, ms=30000)  # 5 s countdown, real time
        self.assertEqual(self.sim.eval("window.rewardAnswers.length"), before)  # not before the close
        self.sim.ok("ad", do="close")
        self.assert_answered_once(before, True)
        # On the close the answer comes first, then the focus returns.
        self.wait_log_count("simulator: focus gained", gained + 1)
        calls = self.sim.calls()
        self.assertEqual(len(calls), 2, calls)
        self.assertTrue(calls[0].startswith("unityToGameRewardedEnded(true,"), calls)
        self.assertEqual(calls[1], "unityToGameResume()")

        self.wait_log_count(LOADED, loads + 1)  # the next video, asked for on the close
        before = self.ask_reward()
        self.sim.until("PLAY VIDEO")
        self.sim.ok("wait", ms=100)
        self.assertTrue(self.sim.ok("state")["ads"]["rewarded"])
        self.sim.ok("ad", do="close")
        self.assert_answered_once(before, False)


class NoFill(AdsMode):
    MODE = "nofill"

    def test_nothing_shows_and_every_rewarded_request_is_answered_false_once(self):
        self.wait_log_count("simulator: test rewarded video not filled", 2)  # failed, retried, failed
        self.sim.calls()
        self.sim.eval("askInterstitial()")
        for _ in range(2):
            before = self.ask_reward()
            self.assert_answered_once(before, False)
        self.assertIn("Video Admob Not Available", self.sim.log_text())
        state = self.sim.ok("state")
        self.assertEqual(state["ads"], {"banner": False, "interstitial": False, "rewarded": False})
        self.assertFalse(self.sim.send("ad", do="close")["ok"])
        # No advert shown, so the focus never left.
        self.assertNotIn("unityToGamePause()", self.sim.calls())


class NoReward(AdsMode):
    MODE = "noreward"

    def test_a_video_run_out_is_answered_false_once(self):
        self.wait_log_count(LOADED, 1)
        before = self.ask_reward()
        self.sim.until("PLAY VIDEO")
        self.sim.ok("wait", ms=100)
        self.assertEqual(self.sim.ok("state")["timescale"], 0.0)
        self.wait_log_count("simulator: the test video ran out; no reward", 1, ms=30000)
        self.sim.ok("ad", do="close")
        self.assert_answered_once(before, False)
        self.assertNotIn("_onRewardEarned", self.sim.log_text())


class FailShow(AdsMode):
    MODE = "failshow"

    def test_a_loaded_video_that_fails_to_show_is_answered_false_once(self):
        for count in (1, 2):  # the failed one is replaced at once
            self.wait_log_count(LOADED, count)
            before = self.ask_reward()
            self.assert_answered_once(before, False)
        self.assertEqual(self.log_count("simulator: the rewarded video failed to show"), 2)
        self.assertNotIn("Video Admob Not Available", self.sim.log_text())  # they were loaded


if __name__ == "__main__":
    unittest.main()
