"""First start on the bundled site: the splash for five seconds, then the home
page in the web view with the header and the options button in the bar, and
the home page's four page calls."""

import unittest

from simulator import HOME_PAGE, Simulator

OPTIONS = ("--screen", "540x960", "--dpi", "240")
WIDTH, HEIGHT = 540, 960


def yellow(p):  # the header's logo and the home button
    return p[0] > 200 and p[1] > 150 and p[2] < 140


def pink(p):  # the options button
    return p[0] > 200 and p[1] < 150 and p[2] > 100


def inside(rect, outer):
    return (rect[0] >= outer[0] and rect[1] >= outer[1] and rect[0] + rect[2] <= outer[0] + outer[2]
            and rect[1] + rect[3] <= outer[1] + outer[3])


class FirstStart(unittest.TestCase):
    """One start, followed in order: the tests are its steps."""

    @classmethod
    def setUpClass(cls):
        cls.sim = Simulator(*OPTIONS)
        cls.addClassCleanup(cls.sim.close)
        # The first state that shows the shell started with its web view.
        cls.first_state = cls.sim.poll(lambda: (lambda s: s["webview"] and s)(cls.sim.state()), "start-up")
        cls.splash_shot = cls.sim.screenshot()

    def test_1_the_splash_covers_the_screen(self):
        state = self.first_state
        self.assertEqual(state["state"], 1)
        self.assertIn("splashscreen", state["objects"])
        self.assertFalse(state["webview"]["visible"])
        self.assertEqual(state["webview"]["url"], HOME_PAGE)
        # The header and the options button leave the bar for the splash (a 0.65 s slide).
        sim = self.sim
        sim.poll(lambda: (lambda r: r[1] + r[3] <= 0)(sim.find("zuna_header")["rect"]), "header out", ms=2000)
        sim.poll(lambda: sim.find("Menu")["rect"][0] >= WIDTH, "options button out", ms=2000)
        self.assertEqual(sim.state()["state"], 1)

    def test_2_the_splash_holds_then_hands_over_to_the_home_page(self):
        sim = self.sim
        # Timed on the scene's own clock, which the splash counts on: a loaded
        # machine slows the frames (each frame's time is capped), not the count.
        state = sim.poll(lambda: (lambda s: s["clock"] >= 3.0 and s)(sim.state()), "three seconds", step_ms=100)
        if state["clock"] < 4.9:
            self.assertEqual(state["state"], 1, "the splash ended before its five seconds")
        sim.until("ENDSPLASHSCREEN")
        state = sim.state()
        self.assertGreaterEqual(state["clock"], 4.9, "the splash ended before its five seconds")
        self.assertLess(state["clock"], 9.0, "the splash lasted far longer than its five seconds")
        self.assertEqual(state["state"], 2)
        self.assertTrue(state["webview"]["visible"])
        self.assertNotIn("splashscreen", state["objects"])

    def test_3_header_and_options_button_rest_in_the_bar(self):
        sim = self.sim
        margins = sim.state()["webview"]["margins"]
        bar = int(HEIGHT * 2 / 19.2)  # the bar is 2 of the canvas's 19.2 units
        self.assertEqual(margins, [0, bar, 0, 75])  # a 50 dp banner at 240 dpi
        bar_rect = [0, 0, WIDTH, bar]
        # Both slide in (0.65 s) once the splash has ended.
        header = sim.poll(lambda: (lambda r: inside(r, bar_rect) and r)(sim.find("zuna_header")["rect"]),
                          "header in the bar", ms=3000)
        menu = sim.poll(lambda: (lambda r: inside(r, bar_rect) and r)(sim.find("Menu")["rect"]),
                        "options button in the bar", ms=3000)
        self.assertGreater(menu[0], WIDTH * 3 // 4, "the options button rests at the right end of the bar")
        self.assertLess(header[0], WIDTH // 2)
        sim.ok("wait", ms=100)
        shot = sim.screenshot()
        self.assertTrue(any(yellow(p) for p in shot.pixels(header, 2)), "the header's logo is not drawn")
        self.assertTrue(any(pink(p) for p in shot.pixels(menu, 2)), "the options button is not drawn")
        self.assertFalse(any(yellow(p) for p in self.splash_shot.pixels(header, 2)),
                         "the header showed during the splash")
        # The home button stays hidden on the home page.
        home = sim.find("Home")["rect"]
        self.assertFalse(any(yellow(p) for p in shot.pixels([home[0], home[1], header[0] - home[0], home[3]], 2)))

    def test_4_the_home_page_got_its_four_page_calls(self):
        sim = self.sim
        log = sim.log_text().splitlines()
        version = next(l for l in log if l.startswith("APPVERSION:"))[len("APPVERSION:"):]
        self.assertTrue(version)
        # Nothing but these four since the start, in this order.
        self.assertEqual(sim.calls(), ["unityToGameOnChangeLanguage( {lang: 'english'})",
                                       "unityToGameOnListFavourites()",
                                       "unityToGameOnListRecentlyPlayed()",
                                       f"unityToGameOnAppVersionID({version})"])
        # The page posted init_homepage during the splash.
        i = log.index('CallFromJS[{"action":"init_homepage"}]')
        self.assertEqual(log[i + 1], "CMain.s_oMain.getState():1")
        self.assertLess(i, log.index("ENDSPLASHSCREEN"))
        page = sim.eval("({lang: ZunaSDK.language, fav: ZunaSDK.favourites, recent: ZunaSDK.recentlyPlayed,"
                        " version: ZunaSDK.appVersion, shown: document.getElementById('version').textContent})")
        self.assertEqual(page, {"lang": "english", "fav": [], "recent": [], "version": version,
                                "shown": f"Version {version}"})


class HeldInLandscape(unittest.TestCase):
    """A device held in landscape at start: the app asks for portrait at launch
    and gets it; turned at home, the logo and the options button stay on the
    screen, in the bar down the left edge."""

    def test_the_home_page_starts_in_portrait_and_keeps_its_bar_through_a_turn(self):
        sim = Simulator("--screen", f"{HEIGHT}x{WIDTH}", "--dpi", "240")
        try:
            sim.until("ENDSPLASHSCREEN")
            sim.home_shown()
            state = sim.state()
            self.assertEqual(state["orientation"], "portrait")
            bar = int(HEIGHT * 2 / 19.2)
            self.assertEqual(state["webview"]["margins"], [0, bar, 0, 75])
            for name in ("zuna_header", "Menu"):
                self.assertTrue(inside(sim.settled(name), [0, 0, WIDTH, bar]), name)

            sim.lines()
            sim.ok("screen", width=HEIGHT, height=WIDTH)
            sim.until("ORIENTATION CHANGED")
            left_bar = [0, 0, bar, WIDTH]  # the bar's width is its portrait thickness
            for name in ("zuna_header", "Menu"):
                self.assertTrue(inside(sim.settled(name), left_bar), name)
            sim.tap("Menu")
            self.assertIn("GameConfigPanel", sim.state()["objects"])
        finally:
            sim.close()


class DeviceLanguageAndVersion(unittest.TestCase):
    def test_the_home_page_gets_the_device_language_and_the_app_version(self):
        for lang, version, expected in [("Italian", "3.14", "italian"), ("German", "7", "english")]:
            with self.subTest(lang=lang):
                sim = Simulator(*OPTIONS, "--lang", lang, "--app-version", version)
                try:
                    sim.until('CallFromJS[{"action":"init_homepage"}]')
                    calls = sim.calls()
                    self.assertEqual(calls[0], f"unityToGameOnChangeLanguage( {{lang: '{expected}'}})")
                    self.assertEqual(calls[3], f"unityToGameOnAppVersionID({version})")
                    self.assertEqual(sim.state()["lang"], expected)
                    self.assertEqual(sim.poll(lambda: sim.eval("ZunaSDK.appVersion"), "version on the page"),
                                     version)
                    self.assertEqual(sim.eval("document.documentElement.lang"), expected[:2])
                finally:
                    sim.close()


if __name__ == "__main__":
    unittest.main()
