"""The road of a game through the shell in the real web engine: game
selected, preloader and progress, game ready, the game's buttons, save and
load, the home button's question, home again with the recently played list;
a portrait and a landscape game of the bundled site, a probe game of our own
whose every message the test posts itself; and a restart of the simulator on
the same data folder."""

import shutil
import tempfile
import time
import unittest

from simulator import FOCUS_CALLS, HOME_PAGE, Simulator, bundled_site

OPTIONS = ("--screen", "540x960", "--dpi", "240")
WIDTH, HEIGHT = 540, 960
BAR = 100  # the bar's thickness on this screen: 2 of the canvas's 19.2 units
BANNER = 75  # the banner's: 50 dp at 240 dpi
PROBE = "e2e-probe"
PROBE_URL = HOME_PAGE + "games/e2e-probe/"
# Game messages, the button they show, and the page call its tap makes.
BUTTONS = [("exit", "but_exit", "unityToGameOnClickExit()"),
           ("help", "but_help_icon", "unityToGameOnClickHelp()"),
           ("restart", "but_restart", "unityToGameOnClickRestart()"),
           ("config", "but_menu", "unityToGameOnClickConfig()"),
           ("pause", "but_pause", "unityToGameOnClickPause()")]


def magenta(p):  # the probe game's background
    return p[0] > 230 and p[1] < 30 and p[2] > 230


def in_bar(rect):  # inside the portrait bar along the top
    return rect[0] >= 0 and rect[0] + rect[2] <= WIDTH and rect[1] >= 0 and rect[1] + rect[3] <= BAR


def home_calls(favourites, recent, version):
    """The home page's four page calls; None for a list never stored."""
    def listed(field, keys):
        return "" if keys is None else '{"%s":[%s]}' % (field, ",".join('"%s"' % k for k in keys))
    return ["unityToGameOnChangeLanguage( {lang: 'english'})",
            f"unityToGameOnListFavourites({listed('preferred', favourites)})",
            f"unityToGameOnListRecentlyPlayed({listed('recentlyplayed', recent)})",
            f"unityToGameOnAppVersionID({version})"]


class Road(unittest.TestCase):
    """One player's visit, in order: the tests are its steps."""

    @classmethod
    def setUpClass(cls):
        cls.data_dir = tempfile.mkdtemp(prefix="zuna-e2e-road-")
        cls.addClassCleanup(shutil.rmtree, cls.data_dir, True)
        cls.site = bundled_site({"{home}/games/e2e-probe/index.html": "probe_game.html"})
        cls.addClassCleanup(shutil.rmtree, cls.site, True)
        cls.sim = Simulator(*OPTIONS, site=cls.site, data_dir=cls.data_dir)
        cls.addClassCleanup(lambda: cls.sim.close())
        cls.sim.until("ENDSPLASHSCREEN")
        cls.sim.home_shown()
        cls.sim.settled("zuna_header")
        cls.sim.keep("tour-1-home")
        cls.version = next(l for l in cls.sim.log_text().splitlines() if l.startswith("APPVERSION:"))[11:]

    def web_pixel(self):
        """The pixel at the middle of the web view's area."""
        return self.sim.screenshot().pixel(WIDTH // 2, (BAR + HEIGHT - BANNER) // 2)

    def page_calls(self):
        return self.sim.eval("window.calls.splice(0)")

    # ------------------------------------------------------------ the probe game

    def test_01_selecting_a_game_raises_the_preloader(self):
        sim = self.sim
        sim.calls()
        sim.lines()
        picked_us = time.monotonic() * 1e6  # the simulator's frame clock runs on the same clock
        # The home page's part: post game_selected, then load the game.
        sim.eval(f"ZunaSDK.selectGame('{PROBE}'); true")
        sim.until(f'CallFromJS[{{"action":"game_selected","game":"{PROBE}"}}]')
        state = sim.state()
        self.assertEqual(state["state"], 0)
        self.assertFalse(state["webview"]["visible"])
        self.assertIn("PreloaderGame", state["objects"])
        self.assertEqual(sim.text("PreloaderGame/progress/Text"), "0%")
        self.assertIn("INTERNETAVAILABLE", sim.lines())
        # The loading bar slides into the bar; header and options button leave it.
        sim.poll(lambda: in_bar(sim.find("zuna_loading")["rect"]), "loading bar in", ms=3000)
        sim.poll(lambda: (lambda r: r[1] + r[3] <= 0)(sim.find("zuna_header")["rect"]), "header out", ms=3000)
        sim.poll(lambda: sim.find("Menu")["rect"][0] >= WIDTH, "options button out", ms=3000)
        self.assertEqual(sim.text("zuna_loading/text/Text"), "LOADING")
        # The state's motion is those slides: the frames drawn from the first
        # one that moved to the last, on the frame clock (60 a second at most),
        # over the header's 0.65 s and the loading bar's 0.3 s wait and 0.65 s.
        motion = sim.poll(lambda: (lambda m: m["last_us"] - m["ms"] * 1000 >= picked_us and m)(sim.state()["motion"]),
                          "the slides' motion counted", ms=3000)
        self.assertGreaterEqual(motion["ms"], 900)
        self.assertLess(motion["ms"], 1500)
        self.assertGreaterEqual(motion["frames"], 2)
        self.assertLessEqual(motion["frames"] - 1, motion["ms"] / (1000 / 60) + 1)
        self.assertEqual(sim.calls(), [])
        sim.eval(f"location.href = {PROBE_URL!r}; true")
        sim.until(f"CallOnLoaded[{PROBE_URL}]")
        self.assertFalse(magenta(self.web_pixel()), "the game showed through the preloader")

    def test_02_game_init_and_progress(self):
        sim = self.sim
        sim.lines()
        sim.post({"action": "game_init", "params": {"orientation": "portrait", "gamename": PROBE}})
        sim.until("game_init")
        log = sim.lines()
        self.assertEqual(log[log.index("game_init") + 1], f'"portrait" {PROBE}')
        self.assertEqual(sim.calls(), ["unityToGameStartPreloader()"])
        self.assertEqual(self.page_calls(), [["unityToGameStartPreloader"]])
        for progress, shown in [("40", "40%"), ("x7", "40%"), ("100", "100%")]:
            with self.subTest(progress=progress):
                sim.post({"action": "update_preloader", "progress": progress})
                sim.poll(lambda: sim.text("PreloaderGame/progress/Text") == shown, f"{shown} shown", ms=3000)
        self.assertTrue(any("x7" in l for l in sim.lines()), "the bad progress left no log line")
        self.assertEqual(sim.state()["state"], 0)

    def test_03_game_ready_shows_the_game(self):
        sim = self.sim
        sim.lines()
        sim.post({"action": "game_ready"})
        sim.until("game_ready:english")
        state = sim.state()
        self.assertEqual(state["state"], 3)
        self.assertTrue(state["webview"]["visible"])
        self.assertEqual(state["orientation"], "portrait")
        self.assertNotIn("PreloaderGame", state["objects"])
        self.assertEqual(sim.calls(), ["unityToGameSetLanguage('english')", "unityToGameStartGame()",
                                       "unityToGameUnmute()"])
        self.assertEqual(self.page_calls(), [["unityToGameSetLanguage", "english"], ["unityToGameStartGame"],
                                             ["unityToGameUnmute"]])
        # Home and options buttons drop into the left end of the bar; the loading bar leaves.
        home = sim.poll(lambda: (lambda r: in_bar(r) and r)(sim.find("Home")["rect"]), "home button in", ms=3000)
        menu = sim.poll(lambda: (lambda r: in_bar(r) and r)(sim.find("Menu")["rect"]), "options in", ms=3000)
        self.assertLess(home[0], menu[0])
        self.assertLess(menu[0], WIDTH // 2)
        sim.poll(lambda: sim.find("zuna_loading")["rect"][1] + sim.find("zuna_loading")["rect"][3] <= 0,
                 "loading bar out", ms=3000)
        self.assertTrue(magenta(self.web_pixel()), "the game is not shown")

    def test_04_game_buttons_follow_the_page_and_their_taps_reach_it(self):
        sim = self.sim
        for word, name, call in BUTTONS:
            with self.subTest(button=name):
                sim.post({"action": f"show_{word}_but"})
                sim.poll(lambda: in_bar(sim.find(name)["rect"]), f"{name} shown", ms=3000)
                rect = sim.settled(name)
                self.assertTrue(in_bar(rect), rect)
                self.assertGreater(rect[0], WIDTH // 2, "game buttons fill the bar from the right")
                sim.calls()
                sim.lines()
                sim.tap(name)
                self.assertEqual(sim.calls(), [call])
                self.assertEqual(self.page_calls(), [[call[:-2]]])
                if word in ("exit", "help"):
                    self.assertIn("ON" + word.upper(), sim.lines())
                sim.post({"action": f"hide_{word}_but"})
                sim.poll(lambda: sim.find(name)["rect"][0] >= WIDTH, f"{name} parked", ms=3000)
        # Shown together they line up in their fixed order from the right end: pause
        # shown first is pushed left when exit comes.
        sim.post({"action": "show_pause_but"})
        sim.post({"action": "show_exit_but"})
        sim.poll(lambda: sim.find("but_exit")["rect"][0] > sim.find("but_pause")["rect"][0]
                 and in_bar(sim.find("but_pause")["rect"]) and in_bar(sim.find("but_exit")["rect"]),
                 "exit right of pause", ms=3000)

    def test_05_the_home_button_asks_first(self):
        sim = self.sim
        sim.settled("Home")
        sim.tap("Home")
        self.assertIn("ConfirmPanel", sim.state()["objects"])
        self.assertEqual(sim.text("ConfirmPanel/general_panel/text_expl/Text"), "BACK TO THE HOME PAGE?")
        self.assertFalse(sim.state()["webview"]["visible"])
        self.assertFalse(magenta(self.web_pixel()))
        sim.tap("ConfirmPanel/general_panel/but_negate")
        state = sim.state()
        self.assertNotIn("ConfirmPanel", state["objects"])
        self.assertTrue(state["webview"]["visible"])
        self.assertEqual(state["state"], 3)
        self.assertTrue(magenta(self.web_pixel()))

    def test_06_going_home_updates_the_recently_played_list(self):
        sim = self.sim
        sim.calls()
        sim.lines()
        sim.poll(lambda: sim.log_count("simulator: test interstitial loaded"), "an interstitial loaded")
        sim.settled("Home")
        sim.tap("Home")
        sim.tap("ConfirmPanel/general_panel/but_confirm")
        state = sim.state()
        self.assertEqual(state["state"], 0)
        self.assertFalse(state["webview"]["visible"])
        self.assertEqual(sim.text("PreloaderGame/progress/Text"), "BACK TO HOME...")
        # Every game button goes back to its parking spot at once.
        for _, name, _ in BUTTONS:
            sim.poll(lambda: sim.find(name)["rect"][0] >= WIDTH, f"{name} parked", ms=3000)
        # An interstitial on the way, over everything until the player closes it.
        sim.poll(lambda: sim.state()["ads"]["interstitial"], "the interstitial shown", ms=3000)
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        sim.home_shown()
        sim.close_ad()
        self.assertFalse(sim.state()["ads"]["interstitial"])
        self.assertEqual(sim.state()["webview"]["url"], HOME_PAGE)
        # The advert took the focus as it came up and gave it back once closed.
        self.assertEqual(sim.calls(),
                         ["unityToGamePause()", *home_calls(None, [PROBE], self.version), "unityToGameResume()"])
        self.assertIn("CMain.s_oMain.getState():0", sim.lines())
        self.assertNotIn("PreloaderGame", sim.state()["objects"])
        sim.poll(lambda: in_bar(sim.find("zuna_header")["rect"]), "header back in the bar", ms=3000)
        sim.poll(lambda: (lambda r: in_bar(r) and r[0] > WIDTH * 3 // 4)(sim.find("Menu")["rect"]),
                 "options button back at the right end", ms=3000)

    def test_06b_a_native_game_opens_its_store_page_and_stays_out_of_the_lists(self):
        sim = self.sim
        sim.lines()
        sim.calls()
        sim.eval("document.querySelector('[data-row=catalogue] [data-game=native-quiet-orbit]').click(); true")
        sim.until("simulator: openURL ")
        log = sim.lines()
        self.assertIn('CallFromJS[{"action":"game_selected","game":"native-quiet-orbit"}]', log)
        opened = [l for l in log if l.startswith("simulator: openURL ")]
        self.assertEqual(len(opened), 1)
        self.assertIn("id=com.mellowforge.quietorbit", opened[0])
        state = sim.state()
        self.assertEqual((state["state"], state["webview"]["visible"]), (2, True))
        self.assertNotIn("PreloaderGame", state["objects"])
        self.assertEqual(sim.calls(), [])  # the recently played list is checked on the next way home

    # ------------------------------------------------------------ the bundled games

    def test_07_portrait_game_of_the_bundled_site(self):
        sim = self.sim
        restarts = sim.log_count('CallFromJS[{"action":"show_restart_but"}]')
        selected = time.monotonic()
        sim.open_game("star-catcher")
        log = sim.lines()
        for line in ['CallFromJS[{"action":"game_selected","game":"star-catcher"}]', "game_init",
                     '"portrait" star-catcher', "LOADDATA", "game_ready:english"]:
            self.assertIn(line, log)
        progress = [l for l in log if '"action":"update_preloader"' in l]
        self.assertEqual(progress[-1], 'CallFromJS[{"action":"update_preloader","progress":"100"}]')
        calls = sim.calls()
        self.assertEqual(calls[0], "unityToGameStartPreloader()")
        self.assertRegex(calls[1], r"^unityToGameReceiveSaveData\(false,\d+\)$")  # nothing saved yet
        self.assertEqual(calls[2:], ["unityToGameSetLanguage('english')", "unityToGameStartGame()",
                                     "unityToGameUnmute()"])
        self.assertEqual(sim.state()["orientation"], "portrait")
        # The first frame that drew the game, shown at game_ready, on the system's monotonic clock.
        shown = sim.poll(lambda: (lambda us: us > selected * 1e6 and us)(sim.state()["webview"]["shown_frame_us"]),
                         "the game's first frame")
        self.assertLess(shown, time.monotonic() * 1e6)
        # The kit shows help and restart at the start; their taps reach the game.
        sim.poll(lambda: sim.log_count('CallFromJS[{"action":"show_restart_but"}]') > restarts, "restart shown")
        sim.poll(lambda: in_bar(sim.find("but_help_icon")["rect"]), "help shown", ms=3000)
        sim.settled("but_help_icon")
        sim.tap("but_help_icon")
        sim.poll(lambda: sim.eval("sampleGame.state") == "help", "the help opened by the button", ms=3000)
        sim.eval("document.querySelector('[data-kit=closehelp]').click(); true")
        sim.eval("document.querySelector('[data-kit=play]').click(); true")
        sim.until('CallFromJS[{"action":"show_pause_but"}]')
        sim.poll(lambda: in_bar(sim.find("but_pause")["rect"]), "pause shown", ms=3000)
        sim.settled("but_pause")
        sim.keep("tour-2-game")
        sim.tap("but_pause")
        sim.poll(lambda: sim.eval("sampleGame.state") == "paused", "paused by the button", ms=3000)
        sim.tap("but_pause")
        sim.poll(lambda: sim.eval("sampleGame.state") == "playing", "resumed by the button", ms=3000)
        # A round lost: the best score is saved and the pause button leaves.
        sim.lines()
        sim.eval("sampleGame.gameOver(24); true")
        sim.until("SAVEDATA")
        log = sim.lines()
        self.assertEqual(log[log.index("SAVEDATA") + 1], '{"best":24}')
        sim.poll(lambda: sim.find("but_pause")["rect"][0] >= WIDTH, "pause parked", ms=3000)

    def watch_video(self, run_out):
        """The game's rewarded continue: the video plays with the shell paused;
        run_out lets its countdown end (reward earned) before the player closes it.
        Returns the page calls made."""
        sim = self.sim
        sim.poll(lambda: sim.log_count("simulator: test rewarded video loaded") > self.videos, "a video loaded")
        type(self).videos += 1
        sim.lines()
        sim.calls()
        sim.eval("document.querySelector('[data-kit=continue]').click(); true")
        sim.until("PLAY VIDEO")
        state = sim.poll(lambda: (lambda s: s["ads"]["rewarded"] and s)(sim.state()), "the video shown", ms=3000)
        self.assertEqual((state["timescale"], state["volume"]), (0.0, 0.0))
        sim.keep("tour-3-rewarded")
        if run_out:
            sim.until("_onRewardEarned", 10000)  # its 5 s countdown, in real time
        sim.close_ad()
        result = "True" if run_out else "False"
        sim.until(f"CALLBACK OF THE END OF THE GAME WITH RESULT:{result} AND CALLBACK:")
        state = sim.state()
        self.assertEqual((state["timescale"], state["volume"]), (1.0, 1.0))
        return sim.calls()

    def test_08_adverts_in_the_portrait_game(self):
        sim = self.sim
        type(self).videos = 0
        # The reward earned: the round goes on.
        # The video takes the focus while it plays; on its close the answer
        # comes first, then the focus returns.
        calls = self.watch_video(run_out=True)
        self.assertEqual(len(calls), 3, calls)
        self.assertEqual((calls[0], calls[2]), FOCUS_CALLS)
        self.assertRegex(calls[1], r"^unityToGameRewardedEnded\(true,\d+\)$")
        sim.poll(lambda: sim.eval("sampleGame.state") == "playing", "the round continued", ms=3000)
        sim.eval("sampleGame.gameOver(31); true")
        sim.until('{"best":31}')
        # The next round asks for an interstitial first.
        sim.poll(lambda: sim.log_count("simulator: test interstitial loaded") >= 2, "the next interstitial")
        sim.eval("document.querySelector('[data-kit=play]').click(); true")
        sim.until('CallFromJS[{"action":"show_interlevel_ad"}]')
        sim.poll(lambda: sim.state()["ads"]["interstitial"], "the interstitial shown", ms=3000)
        sim.close_ad()
        # The video closed early: no reward, the round stays over.
        sim.eval("sampleGame.gameOver(5); true")
        calls = self.watch_video(run_out=False)
        self.assertRegex(calls[1], r"^unityToGameRewardedEnded\(false,\d+\)$")
        sim.poll(lambda: sim.eval("sampleGame.state") == "over", "no reward", ms=3000)
        self.assertEqual(sim.go_home(), home_calls(None, ["star-catcher", PROBE], self.version))
        self.assertEqual(sim.eval("[...document.querySelectorAll('[data-row=recentlyplayed] [data-game]')]"
                                  ".map(b => b.dataset.game)"), ["star-catcher"])  # the probe is not in the catalogue
        sim.settled("Menu")
        sim.keep("tour-6-home-again")

    def test_09_landscape_game_of_the_bundled_site(self):
        sim = self.sim
        sim.open_game("comet-run")
        sim.until("ORIENTATION CHANGED")
        state = sim.state()
        self.assertEqual(state["state"], 3)
        self.assertEqual(state["orientation"], "landscape")
        bar = int(HEIGHT * 2 / 19.2)  # the landscape bar runs down the left edge: 960 wide now
        self.assertEqual(state["webview"]["margins"], [bar, 0, 0, 48])  # a 32 dp banner at 240 dpi
        left_bar = lambda r: r[0] >= 0 and r[0] + r[2] <= bar and r[1] >= 0 and r[1] + r[3] <= WIDTH
        # Home and options at the bottom of the left bar; the game's buttons from the top.
        home = sim.poll(lambda: (lambda r: left_bar(r) and r)(sim.find("Home")["rect"]), "home in", ms=3000)
        menu = sim.poll(lambda: (lambda r: left_bar(r) and r)(sim.find("Menu")["rect"]), "options in", ms=3000)
        self.assertLess(menu[1], home[1])
        self.assertGreater(home[1], WIDTH // 2)
        sim.until('CallFromJS[{"action":"show_restart_but"}]')
        restart = sim.poll(lambda: (lambda r: left_bar(r) and r)(sim.find("but_restart")["rect"]),
                           "restart in", ms=3000)
        self.assertLess(restart[1], WIDTH // 2)
        sim.keep("tour-4-landscape")
        sim.settled("but_help_icon")
        sim.tap("but_help_icon")
        sim.poll(lambda: sim.eval("sampleGame.state") == "help", "the help opened by the button", ms=3000)
        # The way home turns the screen back to portrait.
        sim.settled("Home")
        sim.tap("Home")
        self.assertEqual(sim.text("ConfirmPanel/general_panel/text_expl/Text"), "BACK TO THE HOME PAGE?")
        sim.keep("tour-5-question")
        sim.calls()
        sim.lines()
        sim.tap("ConfirmPanel/general_panel/but_confirm")
        sim.until("ORIENTATION CHANGED")
        self.assertEqual(sim.state()["orientation"], "portrait")
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        sim.home_shown()
        shown = sim.state()["ads"]["interstitial"]
        if shown:
            sim.close_ad()
        self.assertEqual(sim.state()["webview"]["margins"], [0, BAR, 0, BANNER])
        self.assertEqual(sim.calls_around_ad(shown),
                         home_calls(None, ["comet-run", "star-catcher", PROBE], self.version))

    # ------------------------------------------------------------ a returning player

    def test_10_a_restart_on_the_same_data_keeps_favourites_recent_games_and_saves(self):
        sim = self.sim
        # A favourite, marked in the game's options.
        sim.open_game("star-catcher")
        sim.settled("Menu")
        sim.tap("Menu")
        sim.tap("GameConfigPanel/general_panel/Content/Favourite/but")
        self.assertIn("setpref:star-catcher", sim.lines())
        sim.tap("GameConfigPanel/general_panel/Header/Exit")
        recent = ["star-catcher", "comet-run", PROBE]
        self.assertEqual(sim.go_home()[1:3], home_calls(["star-catcher"], recent, "")[1:3])
        sim.close()

        sim = self.__class__.sim = Simulator(*OPTIONS, site=self.site, data_dir=self.data_dir)
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        self.assertEqual(sim.calls(), home_calls(["star-catcher"], recent, self.version))
        sim.home_shown()
        sim.open_game("star-catcher")
        self.assertTrue(any(c.startswith('unityToGameReceiveSaveData({"best":31},') for c in sim.calls()))
        sim.poll(lambda: sim.eval("sampleGame.best") == 31, "the best score loaded", ms=5000)


if __name__ == "__main__":
    unittest.main()
