"""No network, in the real web engine: at start (the one-button dialog, its
button quits), when a game is selected and when the player goes home (the
dialog, the state kept); the back key with the dialog up."""

import shutil
import tempfile
import unittest

from simulator import Simulator

OPTIONS = ("--screen", "540x960", "--dpi", "240")
WIDTH = 540
NO_NETWORK = "ERROR. CHECK INTERNET CONNECTION!"
DIALOG = "ConfirmPanel/general_panel/"
MESSAGE = "No internet connection available. Please connect to play!"


class NoNetwork(unittest.TestCase):
    def setUp(self):
        self.quits = 0

    def start(self, *options, data_dir=None):
        sim = Simulator(*OPTIONS, *options, data_dir=data_dir)
        self.addCleanup(sim.close)
        return sim

    def assert_dialog(self, sim, state_before):
        state = sim.state()
        self.assertEqual(state["state"], state_before)
        self.assertFalse(state["webview"]["visible"])
        self.assertIn("ConfirmPanel", state["objects"])
        self.assertEqual(sim.text(DIALOG + "text_expl/Text"), MESSAGE)
        return state

    def quit_by_the_dialog(self, sim):
        sim.lines()
        sim.tap(DIALOG + "but_confirm")
        self.assertEqual(sim.proc.wait(timeout=20), 0)
        self.assertEqual(sim.log_text().splitlines().count("simulator: the app quits"),
                         self.quits + 1)  # the log file gathers every run on one data folder
        self.quits += 1

    def test_at_start_the_dialog_is_all_and_its_button_quits(self):
        sim = self.start("--offline")
        sim.until(NO_NETWORK)
        sim.poll(lambda: "ConfirmPanel" in sim.state()["objects"], "the dialog")
        state = self.assert_dialog(sim, 1)
        self.assertNotIn("splashscreen", state["objects"])
        self.assertEqual(sim.text(DIALOG + "Header/text/Text"), "WARNING")
        sim.keep("tour-9-offline")
        # One button, in the middle.
        self.assertFalse(sim.find(DIALOG + "but_negate")["active"])
        confirm = sim.find(DIALOG + "but_confirm")["rect"]
        self.assertAlmostEqual(confirm[0] + confirm[2] / 2, WIDTH / 2, delta=2)
        # The home page cannot load; nothing but the dialog, and the back key does nothing.
        sim.until("CallOnError[")
        sim.ok("back")
        state = sim.state()
        self.assertEqual([o for o in state["objects"] if o == "ConfirmPanel"], ["ConfirmPanel"])
        self.assertEqual(state["state"], 1)
        self.assertNotIn("ENDSPLASHSCREEN", sim.log_text())
        self.quit_by_the_dialog(sim)

    def test_selecting_a_game_or_going_home_without_network(self):
        data_dir = tempfile.mkdtemp(prefix="zuna-e2e-network-")
        self.addCleanup(shutil.rmtree, data_dir, True)

        # A game picked on the home page while offline.
        sim = self.start(data_dir=data_dir)
        sim.until("ENDSPLASHSCREEN")
        sim.home_shown()
        sim.ok("network", value=False)
        sim.lines()
        sim.eval("document.querySelector('[data-row=catalogue] [data-game=star-catcher]').click(); true")
        sim.until(NO_NETWORK)
        state = self.assert_dialog(sim, 2)
        self.assertNotIn("PreloaderGame", state["objects"])
        # The back key still asks to leave, on top of the dialog, which it
        # covers: a tap on the dialog's button reaches the question's black
        # screen. Once the question is answered, the dialog's button quits.
        sim.ok("back")
        self.assertEqual([o for o in sim.state()["objects"] if o == "ConfirmPanel"], ["ConfirmPanel"] * 2)
        sim.tap(DIALOG + "but_confirm")
        self.assertEqual([o for o in sim.state()["objects"] if o == "ConfirmPanel"], ["ConfirmPanel"] * 2)
        # The question's "no" sits where the dialog's hidden one is (one template).
        x, y, w, h = sim.find(DIALOG + "but_negate")["rect"]
        sim.ok("tap", x=x + w / 2, y=y + h / 2)
        self.assertEqual([o for o in sim.state()["objects"] if o == "ConfirmPanel"], ["ConfirmPanel"])
        self.quit_by_the_dialog(sim)

        # The game was put first among the recently played all the same.
        sim = self.start(data_dir=data_dir)
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        self.assertIn('unityToGameOnListRecentlyPlayed({"recentlyplayed":["star-catcher"]})', sim.calls())

        # Going home from a game while offline.
        sim.home_shown()
        sim.open_game("star-catcher")
        sim.ok("network", value=False)
        sim.lines()
        sim.settled("Home")
        sim.tap("Home")
        sim.tap(DIALOG + "but_confirm")
        sim.until(NO_NETWORK)
        state = self.assert_dialog(sim, 3)
        self.assertEqual([o for o in state["objects"] if o == "ConfirmPanel"], ["ConfirmPanel"])  # the question went
        self.assertNotIn("PreloaderGame", state["objects"])
        self.assertNotIn('CallFromJS[{"action":"init_homepage"}]', sim.lines())
        # The interstitial the way home offers, loaded before the network went,
        # covers everything: the player closes it.
        if sim.state()["ads"]["interstitial"]:
            sim.close_ad()
        # The back key asks to go home, on top of the dialog; the dialog's button
        # is covered by it now.
        sim.ok("back")
        self.assertEqual([o for o in sim.state()["objects"] if o == "ConfirmPanel"], ["ConfirmPanel"] * 2)
        sim.lines()
        sim.tap(DIALOG + "but_confirm")
        self.assertEqual([o for o in sim.state()["objects"] if o == "ConfirmPanel"], ["ConfirmPanel"] * 2)
        self.assertNotIn("simulator: the app quits", sim.lines())


if __name__ == "__main__":
    unittest.main()
