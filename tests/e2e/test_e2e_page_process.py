"""The page's web process ends (killed here by its pid, as the system does to
reclaim memory, or as a crash in the engine ends it): the shell takes the way
home by itself, and a page that keeps losing its process ends on a message
while the shell keeps answering."""

import os
import signal
import unittest

from simulator import SimulatorTest, bundled_site

ENDED = "the page's process ended"
HOME_REPORTS = 'CallFromJS[{"action":"init_homepage"}]'
STOPPED_TEXT = "The page stopped working. Press the button to load the home page again."


class PageProcess(SimulatorTest):
    def kill_page(self, sim):
        pids = sim.page_process_pids()
        self.assertTrue(pids, "no page process under the simulator")
        sim.lines()
        sim.calls()
        for pid in pids:
            os.kill(pid, signal.SIGKILL)

    def assert_home_again(self, sim):
        """Within 10 s of the end the home page has reported in and is shown, working."""
        sim.until(ENDED, 10000)
        sim.until(HOME_REPORTS, 10000)
        sim.home_shown()
        calls = sim.calls()
        self.assertTrue(any(c.startswith("unityToGameOnAppVersionID(") for c in calls), calls)
        self.assertGreater(sim.eval("document.querySelectorAll('[data-row=catalogue] [data-game]').length"), 0)
        self.assertTrue(sim.find("zuna_header")["found"])

    def test_a_game_and_a_loading_game_go_home_and_repeated_ends_show_the_message(self):
        sim = self.start(site=bundled_site())
        sim.home_shown()

        with self.subTest("in a game"):
            sim.open_game("star-catcher")
            self.kill_page(sim)
            self.assert_home_again(sim)

        with self.subTest("while a game loads"):
            sim.lines()
            sim.eval("document.querySelector('[data-row=catalogue] [data-game=\"tower-stack\"]').click(); true")
            sim.until('CallFromJS[{"action":"game_init"', 20000)
            self.assertEqual(sim.state()["state"], 0)
            self.kill_page(sim)
            self.assert_home_again(sim)

        with self.subTest("the third end within a minute"):
            self.kill_page(sim)
            sim.until("the page stopped", 10000)
            self.assertEqual(sim.text("ConfirmPanel/general_panel/text_expl/Text"), STOPPED_TEXT)
            self.assertFalse(sim.find("ConfirmPanel/general_panel/but_negate")["active"])
            self.assertFalse(sim.state()["webview"]["visible"])
            # Nothing reloads by itself; the shell still answers.
            sim.ok("wait", ms=1500)
            self.assertNotIn(HOME_REPORTS, sim.lines())
            sim.settled("ConfirmPanel/general_panel/but_confirm")
            sim.tap("ConfirmPanel/general_panel/but_confirm")
            sim.until(HOME_REPORTS, 10000)
            sim.home_shown()
            self.assertFalse(sim.find("ConfirmPanel")["found"])

    def test_the_home_page_comes_back_and_games_open_again(self):
        sim = self.start(site=bundled_site())
        sim.home_shown()
        self.kill_page(sim)
        self.assert_home_again(sim)
        sim.open_game("comet-run")
        self.assertEqual(sim.state()["state"], 3)

    def test_software_gl_draws_pages_without_hardware_acceleration(self):
        sim = self.start(env={"LIBGL_ALWAYS_SOFTWARE": "1"})
        sim.until("pages are drawn without hardware acceleration", 10000)


if __name__ == "__main__":
    unittest.main()
