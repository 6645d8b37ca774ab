"""The page channel recorded: --trace writes every page message and page call
as a JSON line, as they cross, while the protocol inspector (--inspector)
lists the same."""

import json
import os
import shutil
import tempfile
import unittest

from simulator import Simulator, bundled_site


class Trace(unittest.TestCase):
    def test_a_games_road_is_traced_message_by_message_with_its_page_calls(self):
        folder = tempfile.mkdtemp(prefix="zuna-e2e-trace-")
        self.addCleanup(shutil.rmtree, folder, True)
        trace = os.path.join(folder, "trace.jsonl")
        site = bundled_site()
        self.addCleanup(shutil.rmtree, os.path.dirname(site), True)
        sim = Simulator("--trace", trace, "--inspector", site=site)
        self.addCleanup(sim.close)
        sim.until("simulator: the protocol inspector lists the page channel from now on")
        sim.home_shown()
        sim.open_game("star-catcher")
        calls = sim.calls()

        with open(trace, encoding="utf-8") as f:
            rows = [json.loads(line) for line in f.read().splitlines()]
        for row in rows:
            self.assertEqual(sorted(row), ["action", "direction", "text", "time"], row)
            self.assertIn(row["direction"], ("page_to_shell", "shell_to_page"))
        times = [row["time"] for row in rows]
        self.assertEqual(times, sorted(times))

        # The road in the order it was walked, each message as the log has it.
        messages = [row for row in rows if row["direction"] == "page_to_shell"]
        actions = [row["action"] for row in messages]
        road = ["init_homepage", "game_selected", "update_preloader", "game_ready"]
        self.assertEqual([a for a in actions if a in road][:1], ["init_homepage"])
        positions = [actions.index(a) for a in road]
        self.assertEqual(positions, sorted(positions), actions)
        log = sim.log_text()
        for row in messages:
            self.assertIn("CallFromJS[" + row["text"] + "]", log)

        # The page calls, named by their function, the same as the automation's
        # "calls" since the game was picked.
        picked = next(i for i, row in enumerate(rows) if row["action"] == "game_selected")
        traced_calls = [row["text"] for row in rows[picked:] if row["direction"] == "shell_to_page"]
        self.assertIn("unityToGameStartGame()", traced_calls)
        self.assertEqual(traced_calls, calls[len(calls) - len(traced_calls):])
        started = next(row for row in rows if row["text"] == "unityToGameStartGame()")
        self.assertEqual(started["action"], "unityToGameStartGame")
        # The home page's first call came after its init_homepage.
        first_call = next(i for i, row in enumerate(rows) if row["direction"] == "shell_to_page")
        self.assertLess(next(i for i, row in enumerate(rows) if row["action"] == "init_homepage"), first_call)


if __name__ == "__main__":
    unittest.main()
