"""A page the shell hides keeps drawing for the window: at game_ready a
landscape game's view shows once the page has drawn at its turned size, with
the web engine's hardware acceleration off (as on a machine without a GPU)
and on (as on a desktop with one). With acceleration on, a view the window
never drew got no new frames from the engine, so the turn waited out its
time limit."""

import json
import unittest

from simulator import Simulator, bundled_site

LANDSCAPE_GAME = """<!DOCTYPE html>
<html><body style="margin:0;background:#3d5a80"><script>
function post(o) { ZunaShell.postMessage(JSON.stringify(o)); }
['unityToGameSetLanguage', 'unityToGameStartGame', 'unityToGameUnmute', 'unityToGameMute'].forEach(function (name) {
  window[name] = function () {};
});
window.unityToGameStartPreloader = function () { post({action: 'game_ready'}); };
post({action: 'game_init', params: {orientation: 'landscape', gamename: 'turning'}});
</script></body></html>
"""

GAVE_UP = "webview: the page did not draw at its new size"


class HiddenPage(unittest.TestCase):
    def test_the_turn_at_game_ready_ends_with_the_pages_drawing(self):
        site = bundled_site({"{home}/games/turning/index.html": LANDSCAPE_GAME})
        for mode in ("off", "on"):
            with self.subTest(acceleration=mode):
                sim = Simulator("--screen", "450x800", "--acceleration", mode, site=site)
                try:
                    self.turn_at_game_ready(sim, mode)
                finally:
                    sim.close()  # before the next mode's simulator, which wants the port

    def turn_at_game_ready(self, sim, mode):
        sim.home_shown()
        self.assertIn(f"(--acceleration {mode})", "\n".join(sim.lines()))
        sim.eval("ZunaShell.postMessage(%s); location.href = 'games/turning/'; true"
                 % json.dumps(json.dumps({"action": "game_selected", "game": "turning"})))
        sim.until('CallFromJS[{"action":"game_ready"}]', 20000)
        sim.poll(lambda: sim.state()["orientation"] == "landscape", "the turn")
        sim.poll(lambda: sim.state()["webview"]["shown_frame_us"] > 0, "the game shown")
        size = sim.eval("[innerWidth, innerHeight]")
        self.assertGreater(size[0], size[1])
        # Nothing waited for its time limit, at start or at the turn.
        self.assertEqual(sim.log_count(GAVE_UP), 0)
