"""The web team's guide (docs/web-teams.md) as it is written: its game, its
catalogue entry and its CI script, put together on a copy of the bundled site
as the guide says, pass in the simulator; and the same script fails, naming
the error, when the game throws."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from simulator import SHELL, SOURCE_DIR, with_display

GUIDE = os.path.join(SOURCE_DIR, "docs", "web-teams.md")
GAME = "tap-count"
HOME_DIR = os.path.join("apps", "zuna-games")


def code_blocks(text):
    """The guide's fenced blocks as (language, text)."""
    return re.findall(r"```(\w*)\n(.*?)```", text, re.S)


class Guide(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(GUIDE, encoding="utf-8") as f:
            blocks = code_blocks(f.read())
        first = lambda language: next(body for lang, body in blocks if lang == language)
        cls.game, cls.entry, cls.script = first("html"), first("js"), first("python")
        cls.dir = tempfile.mkdtemp(prefix="zuna-guide-")
        cls.addClassCleanup(shutil.rmtree, cls.dir, True)
        cls.script_path = os.path.join(cls.dir, "ci_smoke.py")
        with open(cls.script_path, "w", encoding="utf-8") as f:
            f.write(cls.script)

    def portal(self, name, game):
        """Steps 2 to 4 of the guide: the site copied, the game's folder, its picture and entry."""
        root = os.path.join(self.dir, name)
        shutil.copytree(os.path.join(SOURCE_DIR, "site"), root)
        home = os.path.join(root, HOME_DIR)
        os.makedirs(os.path.join(home, "games", GAME))
        with open(os.path.join(home, "games", GAME, "index.html"), "w", encoding="utf-8") as f:
            f.write(game)
        shutil.copy(os.path.join(home, "art", "star-catcher.svg"), os.path.join(home, "art", f"{GAME}.svg"))
        catalogue = os.path.join(home, "catalogue.js")
        with open(catalogue, encoding="utf-8") as f:
            text = f.read()
        start = "window.ZUNA_CATALOGUE = [\n"
        self.assertIn(start, text)
        with open(catalogue, "w", encoding="utf-8") as f:
            f.write(text.replace(start, start + self.entry, 1))
        return root

    def run_script(self, site):
        return subprocess.run(with_display([sys.executable, self.script_path, site, GAME]),
                              cwd=self.dir, env={**os.environ, "ZUNA_SHELL": os.path.abspath(SHELL)},
                              capture_output=True, text=True, timeout=180)

    def test_the_guides_game_passes_its_ci_script(self):
        run = self.run_script(self.portal("my-portal", self.game))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn(f"{GAME}: home page, start-up and one round without page errors", run.stdout)

    def test_the_ci_script_fails_on_an_error_of_the_page(self):
        end_of_round = "    SDK.sendScore(taps);\n"
        self.assertIn(end_of_round, self.game)
        broken = self.game.replace(end_of_round, end_of_round + "    null.best;\n")
        run = self.run_script(self.portal("broken-portal", broken))
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn("FAILED: the page logged errors:", run.stderr)
        self.assertIn("page: javascript error", run.stderr)
        self.assertIn("null.best", run.stderr)


if __name__ == "__main__":
    unittest.main()
