"""The back key in every state and focus changes, in the real web engine:
nothing during the splash, the leave-the-app question on the home page, the
back-to-home question in a game, the home page again while loading, an open
options panel closed first; focus loss and gain reaching the page as pause
and resume; and the confirmed exit quitting the app."""

import unittest

from simulator import HOME_PAGE, Simulator, bundled_site

OPTIONS = ("--screen", "540x960", "--dpi", "240")
PROBE = "e2e-probe"
PROBE_URL = HOME_PAGE + "games/e2e-probe/"
QUESTION = "ConfirmPanel/general_panel/text_expl/Text"


class BackKeyAndFocus(unittest.TestCase):
    """One run of the app, in order: the tests are its steps."""

    @classmethod
    def setUpClass(cls):
        cls.sim = Simulator(*OPTIONS, site=bundled_site({"{home}/games/e2e-probe/index.html": "probe_game.html"}))
        cls.addClassCleanup(lambda: cls.sim.close())
        cls.sim.poll(lambda: (lambda s: s["webview"] and s["state"] == 1)(cls.sim.state()), "the splash")

    def back(self):
        self.sim.ok("back")
        return self.sim.state()

    def panels(self, state, name):
        return [o for o in state["objects"] if o == name]

    def test_1_back_during_the_splash_does_nothing(self):
        state = self.back()
        self.assertEqual(state["state"], 1)
        self.assertEqual(self.panels(state, "ConfirmPanel"), [])
        self.sim.until("ENDSPLASHSCREEN")
        self.sim.home_shown()

    def test_2_focus_reaches_the_home_page_as_pause_and_resume(self):
        sim = self.sim
        sim.calls()
        for value, call, paused in [(False, "unityToGamePause()", True), (True, "unityToGameResume()", False)]:
            with self.subTest(focus=value):
                sim.ok("focus", value=value)
                self.assertEqual(sim.calls(), [call])
                self.assertEqual(sim.eval("ZunaSDK.paused"), paused)

    def test_3_back_on_the_home_page_asks_to_leave_the_app(self):
        sim = self.sim
        state = self.back()
        self.assertEqual(self.panels(state, "ConfirmPanel"), ["ConfirmPanel"])
        self.assertFalse(state["webview"]["visible"])
        self.assertEqual(sim.text(QUESTION), "DO YOU REALLY WANT TO LEAVE THE APP?")
        # Again: the same question stays, no second one, and the key never answers it.
        state = self.back()
        self.assertEqual(self.panels(state, "ConfirmPanel"), ["ConfirmPanel"])
        self.assertEqual(state["state"], 2)
        sim.tap("ConfirmPanel/general_panel/but_negate")
        state = sim.state()
        self.assertEqual(self.panels(state, "ConfirmPanel"), [])
        self.assertTrue(state["webview"]["visible"])

    def test_4_back_closes_only_an_open_options_panel(self):
        sim = self.sim
        sim.settled("Menu")
        sim.tap("Menu")
        sim.tap("MenuConfigPanel/general_panel/Content/Credits/but")
        state = self.back()
        self.assertNotIn("MenuConfigPanel", state["objects"])
        self.assertIn("CreditsPanel", state["objects"])  # the credits stay until their own close
        self.assertEqual(self.panels(state, "ConfirmPanel"), [])
        # The page stays hidden behind the credits; their close shows it.
        self.assertFalse(state["webview"]["visible"])
        sim.tap("CreditsPanel/general_panel/Header/Exit")
        state = sim.state()
        self.assertNotIn("CreditsPanel", state["objects"])
        self.assertTrue(state["webview"]["visible"])

    def start_probe_game(self):
        sim = self.sim
        sim.lines()
        sim.eval(f"ZunaSDK.selectGame('{PROBE}'); location.href = {PROBE_URL!r}; true")
        sim.until(f"CallOnLoaded[{PROBE_URL}]")
        sim.post({"action": "game_init", "params": {"orientation": "portrait", "gamename": PROBE}})
        sim.post({"action": "game_ready"})
        sim.until("game_ready:")
        self.assertEqual(sim.state()["state"], 3)
        sim.eval("window.calls.splice(0)")

    def test_5_back_in_a_game_asks_to_go_home(self):
        sim = self.sim
        self.start_probe_game()
        # Focus reaches the game too.
        sim.ok("focus", value=False)
        sim.ok("focus", value=True)
        self.assertEqual(sim.eval("window.calls.splice(0)"), [["unityToGamePause"], ["unityToGameResume"]])
        state = self.back()
        self.assertEqual(sim.text(QUESTION), "BACK TO THE HOME PAGE?")
        self.assertFalse(state["webview"]["visible"])
        sim.tap("ConfirmPanel/general_panel/but_negate")
        state = sim.state()
        self.assertEqual((state["state"], state["webview"]["visible"]), (3, True))
        # With the game's options open, the key closes them and asks nothing.
        sim.settled("Menu")
        sim.tap("Menu")
        state = self.back()
        self.assertNotIn("GameConfigPanel", state["objects"])
        self.assertEqual(self.panels(state, "ConfirmPanel"), [])
        self.assertEqual((state["state"], state["webview"]["visible"]), (3, True))
        # Confirmed: the way home.
        self.back()
        sim.lines()
        sim.calls()
        sim.tap("ConfirmPanel/general_panel/but_confirm")
        state = sim.state()
        self.assertEqual(state["state"], 0)
        self.assertEqual(sim.text("PreloaderGame/progress/Text"), "BACK TO HOME...")
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        sim.home_shown()
        self.assertEqual(sim.state()["webview"]["url"], HOME_PAGE)
        if sim.state()["ads"]["interstitial"]:
            sim.close_ad()

    def test_6_back_while_a_game_loads_reloads_the_home_page(self):
        sim = self.sim
        sim.lines()
        sim.eval(f"ZunaSDK.selectGame('{PROBE}'); location.href = {PROBE_URL!r}; true")
        sim.until(f"CallOnLoaded[{PROBE_URL}]")
        self.assertEqual(sim.state()["state"], 0)
        sim.poll(lambda: sim.log_count("simulator: test interstitial loaded") >= 2, "an interstitial loaded")
        state = self.back()
        self.assertEqual(state["state"], 0)  # until the home page reports in
        self.assertEqual(self.panels(state, "ConfirmPanel"), [])
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        sim.home_shown()
        state = sim.state()
        self.assertEqual(state["webview"]["url"], HOME_PAGE)
        self.assertNotIn("PreloaderGame", state["objects"])
        self.assertTrue(state["ads"]["interstitial"], "no interstitial offered on the way back")
        sim.close_ad()

    def test_7_focus_pauses_and_resumes_a_running_game(self):
        sim = self.sim
        sim.open_game("star-catcher")
        sim.poll(lambda: sim.eval("sampleGame.state") == "title", "the title screen")
        sim.eval("document.querySelector('[data-kit=play]').click(); true")
        sim.ok("focus", value=False)
        sim.poll(lambda: sim.eval("sampleGame.state") == "paused", "paused on focus loss", ms=3000)
        sim.ok("focus", value=True)
        sim.poll(lambda: sim.eval("sampleGame.state") == "playing", "resumed on focus gain", ms=3000)
        sim.go_home()

    def test_8_confirming_the_exit_question_quits(self):
        sim = self.sim
        self.back()
        sim.tap("ConfirmPanel/general_panel/but_confirm")
        self.assertEqual(sim.proc.wait(timeout=20), 0)
        self.assertIn("simulator: the app quits", sim.log_text())


if __name__ == "__main__":
    unittest.main()
