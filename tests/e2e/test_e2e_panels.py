"""The options panels in the real web engine: the home options panel (audio,
language, credits, removal of all favourites), the in-game panel in a
portrait and a landscape game (audio, favourite), what reaches the page, the
master volume and the overlay, and turns of the screen with a panel open."""

import unittest

from simulator import Simulator

OPTIONS = ("--screen", "540x960", "--dpi", "240")
HOME_PANEL = "MenuConfigPanel/general_panel/"
GAME_PANEL = "GameConfigPanel/general_panel/"


class Panels(unittest.TestCase):
    """One player's visit, in order: the tests are its steps."""

    @classmethod
    def setUpClass(cls):
        cls.sim = Simulator(*OPTIONS)
        cls.addClassCleanup(lambda: cls.sim.close())
        cls.sim.until("ENDSPLASHSCREEN")
        cls.sim.home_shown()

    def open_panel(self, name):
        sim = self.sim
        sim.lines()
        sim.calls()
        sim.settled("Menu")
        sim.tap("Menu")
        state = sim.state()
        self.assertIn(name, state["objects"])
        self.assertFalse(state["webview"]["visible"])

    def turn(self, width, height):
        """A new screen size, until the shell has seen the orientation change."""
        self.sim.lines()
        self.sim.ok("screen", width=width, height=height)
        self.sim.until("ORIENTATION CHANGED")
        return self.sim.state()

    def labels(self, panel, rows):
        return [self.sim.text(f"{panel}Content/{row}/text/Text") for row in rows]

    def home_favourites_row(self):
        return self.sim.eval("[...document.querySelectorAll('[data-row=favourites] [data-game]')].map(b => b.dataset.game)")

    def test_1_home_options_panel(self):
        sim = self.sim
        self.open_panel("MenuConfigPanel")
        self.assertEqual(sim.text(HOME_PANEL + "Header/text/Text"), "OPTIONS")
        self.assertEqual(self.labels(HOME_PANEL, ["Audio", "Lang", "Credits", "RemoveFavourite"]),
                         ["Audio On", "English", "Credits", "Remove Favourites"])
        self.assertIn("NUM FAVOURITES:0", sim.lines())
        # Nothing to remove: the button takes no touch.
        sim.tap(HOME_PANEL + "Content/RemoveFavourite/but")
        self.assertNotIn("ConfirmPanel", sim.state()["objects"])

    def test_2_audio_off_and_on_reaches_the_page_and_the_master_volume(self):
        sim = self.sim
        for call, audio, volume, label, muted in [("unityToGameMute()", False, 0.0, "Audio Off", True),
                                                  ("unityToGameUnmute()", True, 1.0, "Audio On", False),
                                                  ("unityToGameMute()", False, 0.0, "Audio Off", True)]:
            with self.subTest(call=call):
                sim.tap(HOME_PANEL + "Content/Audio/but")
                self.assertEqual(sim.calls(), [call])
                state = sim.state()
                self.assertEqual((state["audio"], state["volume"]), (audio, volume))
                self.assertEqual(sim.text(HOME_PANEL + "Content/Audio/text/Text"), label)
                self.assertIn(f"ONAUDIO {audio}", sim.lines())
                self.assertEqual(sim.eval("ZunaSDK.muted"), muted)

    def test_3_language_change_reaches_the_page_and_the_overlay(self):
        sim = self.sim
        sim.tap(HOME_PANEL + "Content/Lang/but")
        self.assertEqual(sim.calls(), ["unityToGameOnChangeLanguage( {lang: 'italian'})"])
        self.assertEqual(sim.state()["lang"], "italian")
        self.assertEqual(sim.eval("[ZunaSDK.language, document.documentElement.lang]"), ["italian", "it"])
        self.assertEqual(sim.text(HOME_PANEL + "Header/text/Text"), "OPZIONI")
        self.assertEqual(self.labels(HOME_PANEL, ["Audio", "Lang", "Credits", "RemoveFavourite"]),
                         ["Audio Off", "Italiano", "Crediti", "Elimina Preferiti"])
        self.assertEqual(sim.text("zuna_loading/text/Text"), "CARICAMENTO")
        sim.keep("tour-7-options")
        # The credits open on top, in the language of the moment, and close alone.
        sim.tap(HOME_PANEL + "Content/Credits/but")
        self.assertEqual(sim.text("CreditsPanel/general_panel/Header/text/Text"), "CREDITI")
        sim.tap("CreditsPanel/general_panel/Header/Exit")
        objects = sim.state()["objects"]
        self.assertNotIn("CreditsPanel", objects)
        self.assertIn("MenuConfigPanel", objects)
        sim.tap(HOME_PANEL + "Header/Exit")
        state = sim.state()
        self.assertNotIn("MenuConfigPanel", state["objects"])
        self.assertTrue(state["webview"]["visible"])

    def test_4_in_game_panel_of_a_portrait_game(self):
        sim = self.sim
        sim.open_game("star-catcher")
        calls = sim.calls()
        self.assertIn("unityToGameSetLanguage('italian')", calls)
        self.assertEqual(calls[-1], "unityToGameMute()")  # audio is still off
        self.assertTrue(sim.eval("sampleGame.sound.muted"))
        self.open_panel("GameConfigPanel")
        self.assertEqual(sim.text(GAME_PANEL + "Header/text/Text"), "OPZIONI")
        self.assertEqual(self.labels(GAME_PANEL, ["Audio", "Favourite"]), ["Audio Off", "Non Preferito"])
        sim.keep("tour-8-game-options")
        sim.tap(GAME_PANEL + "Content/Audio/but")
        self.assertEqual(sim.calls(), ["unityToGameUnmute()"])
        self.assertEqual(sim.state()["volume"], 1.0)
        self.assertFalse(sim.eval("sampleGame.sound.muted"))
        sim.tap(GAME_PANEL + "Content/Favourite/but")
        self.assertIn("setpref:star-catcher", sim.lines())
        self.assertEqual(sim.text(GAME_PANEL + "Content/Favourite/text/Text"), "Preferito")
        self.assertEqual(sim.calls(), [], "the page is not told of a new favourite")
        sim.tap(GAME_PANEL + "Header/Exit")
        state = sim.state()
        self.assertNotIn("GameConfigPanel", state["objects"])
        self.assertTrue(state["webview"]["visible"])
        self.assertEqual(state["state"], 3)
        # Home, in Italian; the new favourite reaches the home page.
        sim.settled("Home")
        sim.tap("Home")
        self.assertEqual(sim.text("ConfirmPanel/general_panel/text_expl/Text"), "RITORNARE ALLA HOME PAGE?")
        sim.tap("ConfirmPanel/general_panel/but_confirm")
        self.assertEqual(sim.text("PreloaderGame/progress/Text"), "RITORNO ALLA HOME...")
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        sim.home_shown()
        shown = sim.state()["ads"]["interstitial"]
        if shown:
            sim.close_ad()
        calls = sim.calls_around_ad(shown)
        self.assertEqual(calls[:2], ["unityToGameOnChangeLanguage( {lang: 'italian'})",
                                     'unityToGameOnListFavourites({"preferred":["star-catcher"]})'])
        self.assertEqual(sim.poll(self.home_favourites_row, "the favourites row"), ["star-catcher"])

    def test_5_in_game_panel_of_a_landscape_game_stays_open_through_a_turn(self):
        sim = self.sim
        sim.open_game("comet-run")
        sim.until("ORIENTATION CHANGED")
        self.open_panel("GameConfigPanel")
        panel = sim.find("GameConfigPanel/general_panel")["rect"]
        self.assertEqual(self.labels(GAME_PANEL, ["Audio", "Favourite"]), ["Audio On", "Non Preferito"])
        sim.tap(GAME_PANEL + "Content/Favourite/but")
        self.assertIn("setpref:comet-run", sim.lines())
        # The device turned while the panel is open: the panel stays, the layout
        # follows (bar along the top, the portrait banner's reserve).
        state = self.turn(540, 960)
        self.assertIn("GameConfigPanel", state["objects"])
        self.assertFalse(state["webview"]["visible"])
        self.assertEqual(state["webview"]["margins"], [0, 100, 0, 75])
        home = sim.settled("Home")
        self.assertLess(home[1] + home[3], 100, "the home button is not in the top bar")
        self.assertEqual(self.turn(960, 540)["webview"]["margins"], [100, 0, 0, 48])
        sim.poll(lambda: sim.find("GameConfigPanel/general_panel")["rect"] == panel, "the panel in its place again",
                 ms=2000)
        sim.tap(GAME_PANEL + "Header/Exit")
        self.assertTrue(sim.state()["webview"]["visible"])
        self.assertEqual(sim.go_home()[1], 'unityToGameOnListFavourites({"preferred":["comet-run","star-catcher"]})')

    def test_6_a_turn_closes_the_home_options_panel(self):
        sim = self.sim
        self.open_panel("MenuConfigPanel")
        state = self.turn(960, 540)
        self.assertNotIn("MenuConfigPanel", state["objects"])
        self.assertTrue(state["webview"]["visible"])
        self.turn(540, 960)

    def test_7_removing_all_favourites(self):
        sim = self.sim
        self.open_panel("MenuConfigPanel")
        self.assertIn("NUM FAVOURITES:2", sim.lines())
        sim.tap(HOME_PANEL + "Content/Lang/but")
        self.assertEqual(sim.calls(), ["unityToGameOnChangeLanguage( {lang: 'english'})"])
        remove = HOME_PANEL + "Content/RemoveFavourite/but"
        sim.tap(remove)
        self.assertEqual(sim.text("ConfirmPanel/general_panel/text_expl/Text"),
                         "DO YOU REALLY WANT TO REMOVE ALL THE GAMES FROM THE FAVOURITE LIST?")
        # Negating changes nothing.
        sim.tap("ConfirmPanel/general_panel/but_negate")
        self.assertNotIn("ConfirmPanel", sim.state()["objects"])
        self.assertEqual(self.home_favourites_row(), ["comet-run", "star-catcher"])  # newest first
        sim.tap(remove)
        sim.lines()
        sim.tap("ConfirmPanel/general_panel/but_confirm")
        # The home page reloads beneath the panel; the favourites entry is gone.
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        self.assertEqual(sim.calls()[1], "unityToGameOnListFavourites()")
        state = sim.state()
        self.assertEqual(state["state"], 2)
        self.assertIn("MenuConfigPanel", state["objects"])
        self.assertFalse(state["webview"]["visible"])
        sim.tap(remove)  # disabled again
        self.assertNotIn("ConfirmPanel", sim.state()["objects"])
        sim.tap(HOME_PANEL + "Header/Exit")
        self.assertTrue(sim.state()["webview"]["visible"])
        self.assertEqual(self.home_favourites_row(), [])


    def test_8_the_back_key_leaves_the_removal_question_up_and_it_still_works(self):
        sim = self.sim
        sim.open_game("tower-stack")
        self.open_panel("GameConfigPanel")
        sim.tap(GAME_PANEL + "Content/Favourite/but")
        sim.tap(GAME_PANEL + "Header/Exit")
        self.assertEqual(sim.go_home()[1], 'unityToGameOnListFavourites({"preferred":["tower-stack"]})')
        self.open_panel("MenuConfigPanel")
        sim.tap(HOME_PANEL + "Content/RemoveFavourite/but")
        # The key closes the options panel beneath; the question stays, the page hidden.
        sim.ok("back")
        state = sim.state()
        self.assertNotIn("MenuConfigPanel", state["objects"])
        self.assertIn("ConfirmPanel", state["objects"])
        self.assertFalse(state["webview"]["visible"])
        sim.lines()
        sim.tap("ConfirmPanel/general_panel/but_confirm")
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        self.assertEqual(sim.calls()[1], "unityToGameOnListFavourites()")
        sim.poll(lambda: sim.state()["webview"]["visible"], "the page shown again", ms=3000)
        self.assertNotIn("ConfirmPanel", sim.state()["objects"])


class TheWayHomeAndItsAdvert(unittest.TestCase):
    """After the question of the way home is confirmed, its interstitial covers
    the screen: a tap by name on the shell's own buttons cannot reach them and
    says so; once the advert is closed the first tap on the options button opens
    the panel, and the back key closes it again rather than asking to leave."""

    def test_a_tap_by_name_under_the_advert_is_refused_and_the_first_tap_after_it_opens_the_options(self):
        sim = Simulator(*OPTIONS)
        try:
            sim.until("ENDSPLASHSCREEN")
            sim.home_shown()
            sim.open_game("star-catcher")
            sim.settled("Home")
            sim.tap("Home")
            sim.tap("ConfirmPanel/general_panel/but_confirm")
            sim.until('CallFromJS[{"action":"init_homepage"}]')
            sim.home_shown()
            sim.settled("Menu")
            self.assertTrue(sim.state()["ads"]["interstitial"])
            reply = sim.send("tap", name="Menu")
            self.assertFalse(reply["ok"])
            self.assertIn("interstitial", reply["error"])
            state = sim.state()
            self.assertTrue(state["ads"]["interstitial"], "the advert is still up")
            self.assertNotIn("MenuConfigPanel", state["objects"])

            sim.close_ad()
            sim.tap("Menu")
            self.assertIn("MenuConfigPanel", sim.state()["objects"])
            sim.ok("back")
            state = sim.state()
            self.assertNotIn("MenuConfigPanel", state["objects"])
            self.assertNotIn("ConfirmPanel", state["objects"])
        finally:
            sim.close()


if __name__ == "__main__":
    unittest.main()
