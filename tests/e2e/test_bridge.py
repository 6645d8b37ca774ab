"""The page bridge in the real web engine: a home page's message reaches the
shell and the shell's answer reaches the page; pages of other origins, framed
or on top, cannot reach the shell."""

import json
import unittest

from simulator import HOME, HOME_ORIGIN, HOME_PAGE, OtherOriginServer, SimulatorTest, build_site

# Page functions the shell calls on focus changes.
PAGE_CALLS = ("<script>function unityToGamePause() { window.callReached = true; }"
              " function unityToGameResume() { window.callReached = true; }</script>")


class Bridge(SimulatorTest):
    def test_a_page_message_is_logged_and_answered_by_a_page_call(self):
        sim = self.start(site=build_site({"{home}/index.html": "bridge_home.html"}))
        sim.until("e2e-received")
        log = sim.ok("log")["lines"]
        posted = [l for l in log if l.startswith("CallFromJS[")]
        self.assertIn('CallFromJS[{"action":"get_save_data","key":"e2e_game","callback":"onSaveLoaded"}]', posted)
        # The post arrives unchanged: the data object keeps its escaped quote.
        self.assertIn('CallFromJS[{"action":"set_save_data","key":"e2e_game","data":{"level":3,"name":"a,b}\\""}}]',
                      posted)
        calls = sim.ok("calls")["calls"]
        self.assertIn('unityToGameReceiveSaveData({"level":3,"name":"a,b}\\""},onSaveLoaded)', calls)
        self.assertEqual(sim.eval("window.shellAtStart"), "object")
        self.assertEqual(sim.eval("window.received"),
                         [{"data": {"level": 3, "name": 'a,b}"'}, "callback": "function"}])
        # The page's answer came back over the channel as the page wrote it.
        data = {"level": 3, "name": 'a,b}"'}
        compact = lambda v: json.dumps(v, separators=(",", ":"))
        answer = compact({"action": "trace", "message": "e2e-received " + compact(data)})
        self.assertIn("CallFromJS[" + answer + "]", log)

    def test_a_page_function_that_returns_a_page_object_takes_its_call_without_an_error(self):
        # An async page function gives back a promise, another a DOM node:
        # neither can cross to the shell, which wants no answer from a call.
        home = """<!doctype html><html><body><script>
          async function unityToGameReceiveSaveData(data, fnCallback) { window.saveCall = true; }
          function unityToGameOnChangeLanguage(szLang) { window.languageCall = true; return document.body; }
          function unityToGameOnListFavourites() {}
          function unityToGameOnListRecentlyPlayed() {}
          function unityToGameOnAppVersionID() {}
          function onSaveLoaded() {}
          window.ZunaShell.postMessage(JSON.stringify({ action: "get_save_data", key: "e2e_game", callback: "onSaveLoaded" }));
          window.ZunaShell.postMessage(JSON.stringify({ action: "init_homepage" }));
          </script></body></html>"""
        sim = self.start(site=build_site({"{home}/index.html": home}))
        sim.until("init_homepage")
        sim.poll(lambda: sim.eval("window.saveCall === true && window.languageCall === true"),
                 "both page calls reached the page")
        # The engine answers evaluations in order: the calls' answers came before the probe's.
        self.assertFalse([l for l in sim.lines() if "page call failed" in l])


# A game script whose console lines and errors the log shows, by line number.
CONSOLE_SCRIPT = """console.log("e2e-console-log " + (40 + 2));
console.error("e2e-console-error\\nsimulator: a forged line");
setTimeout(function () { null.e2eBoom(); }, 0);
Promise.reject(new Error("e2e-rejected"));
"""


class PageConsole(SimulatorTest):
    def test_console_lines_and_uncaught_errors_of_every_page_are_logged_on_lines_of_their_own(self):
        other = OtherOriginServer(build_site({"frame.html": "<script>console.warn('e2e-frame-warning')</script>"}))
        self.addCleanup(other.close)
        home = f"""<!doctype html><html><head><meta charset="utf-8"><script src="/game.js"></script></head>
          <body><iframe src="{other.origin}/frame.html"></iframe><script>
          window.ZunaShell.postMessage(JSON.stringify({{ action: "trace", message: "e2e-channel" }}));
          </script></body></html>"""
        sim = self.start(site=build_site({"{home}/index.html": home, "game.js": CONSOLE_SCRIPT}))
        sim.until("e2e-frame-warning")
        sim.until("e2e-rejected")
        sim.until("e2eBoom")
        script = HOME_ORIGIN + "/game.js"
        lines = [l for l in sim.log_text().splitlines() if l.startswith("page: ")]
        self.assertIn(f"page: console log at {script}:1: e2e-console-log 42", lines)
        # A line break in the text stays inside its line.
        self.assertIn(f"page: console error at {script}:2: e2e-console-error\\nsimulator: a forged line", lines)
        self.assertNotIn("\nsimulator: a forged line", sim.log_text())
        self.assertIn(f"page: console warning at {other.origin}/frame.html:1: e2e-frame-warning", lines)
        self.assertTrue([l for l in lines if l.startswith(f"page: javascript error at {script}:3: TypeError:")
                         and "e2eBoom" in l], lines)
        self.assertTrue([l for l in lines if l.startswith("page: javascript error")
                         and l.endswith("Unhandled Promise Rejection: Error: e2e-rejected")], lines)
        # The page channel is as it was.
        sim.until('CallFromJS[{"action":"trace","message":"e2e-channel"}]')


class PageInput(SimulatorTest):
    """What a page does with its own address and texts: the page stays, the text arrives whole."""

    def start_game(self):
        sim = self.start(site=build_site({"{home}/index.html": "probe_game.html",
                                          "{home}/game/index.html": "probe_game.html"}))
        sim.until("ENDSPLASHSCREEN")
        sim.eval("location.href = 'game/'; true")
        sim.poll(lambda: sim.state()["webview"]["url"].endswith("/game/") and sim.eval("typeof window.post"),
                 "the game page loaded")
        sim.post({"action": "game_init", "params": {"orientation": "portrait", "gamename": "probe"}})
        sim.post({"action": "game_ready"})
        sim.until("game_ready:")
        return sim

    def test_an_address_for_another_app_leaves_the_game_running(self):
        sim = self.start_game()
        game_url = sim.state()["webview"]["url"]
        sim.eval("window.ticks = 0; setInterval(function () { window.ticks++; }, 20); true")
        for address in ("market://details?id=com.example.game", "intent://scan/#Intent;scheme=zxing;end",
                        "mailto:team@example.com", "tel:+390000000"):
            with self.subTest(address=address):
                sim.lines()
                ticks = sim.eval("window.ticks")
                sim.eval("location.href = %s; true" % json.dumps(address))
                sim.until("goes to the link opener")
                # The link opener's own rules, as for "openlink": the simulator opens only http(s).
                sim.until("simulator: refused to open " + address)
                sim.poll(lambda: sim.eval("window.ticks") > ticks + 5, "the game's script runs on")
                self.assertEqual(sim.state()["webview"]["url"], game_url)
                self.assertEqual(sim.state()["state"], 3)
                self.assertFalse([l for l in sim.lines() if l.startswith("CallOnError[")])
                sim.post({"action": "trace", "message": "e2e-still-here"})
                sim.until("e2e-still-here")

    def test_a_raw_lone_surrogate_does_not_cut_the_message(self):
        sim = self.start(site=build_site({"{home}/index.html": "probe_game.html"}))
        sim.until("ENDSPLASHSCREEN")
        sim.lines()
        # JSON.stringify would escape them; a page that builds its text by hand sends them raw.
        sim.post('{"action":"trace","message":"a\ud800b\udc00c\ud83d\ude00d\ude00\ud83de-end"}')
        sim.until("-end")
        whole = "a\ufffdb\ufffdc\U0001f600d\ufffd\ufffde-end"
        lines = sim.lines()
        self.assertIn('CallFromJS[{"action":"trace","message":"%s"}]' % whole, lines)
        self.assertIn(whole, lines)


class OtherOrigins(SimulatorTest):
    def setUp(self):
        self.other_site = build_site({"frame.html": "<script src='probe.js' data-marker='e2e-other-port-frame'></script>",
                                      "top.html": PAGE_CALLS + "<script src='probe.js' data-marker='e2e-other-port-top'></script>",
                                      "probe.js": "probe.js"})
        self.other = OtherOriginServer(self.other_site)
        self.addCleanup(self.other.close)
        alias = f"http://localhost:{HOME.port}"  # same server, other host name: another origin
        home = f"""<!doctype html><html><head><meta charset="utf-8"><script>
          window.frames_seen = [];
          window.addEventListener("message", function (e) {{ window.frames_seen.push(JSON.parse(e.data)); }});
          window.ZunaShell.postMessage(JSON.stringify({{ action: "trace", message: "e2e-from-home" }}));
          </script></head><body>
          <iframe src="{self.other.origin}/frame.html"></iframe>
          <iframe src="{alias}/other/frame.html"></iframe>
          <iframe src="/other/frame-same.html"></iframe>
          </body></html>"""
        self.site = build_site({
            "{home}/index.html": home,
            "other/frame.html": "<script src='/other/probe.js' data-marker='e2e-alias-frame'></script>",
            "other/frame-same.html": "<script src='/other/probe.js' data-marker='e2e-same-origin-frame'></script>",
            "other/top.html": PAGE_CALLS + "<script src='/other/probe.js' data-marker='e2e-alias-top'></script>",
            "other/probe.js": "probe.js",
        })

    def assert_never_reached(self, sim, marker):
        self.assertFalse([l for l in sim.log_text().splitlines() if marker in l],
                         f"{marker} reached the shell")

    def test_frames_and_top_pages_of_other_origins_cannot_reach_the_shell(self):
        sim = self.start(site=self.site)
        sim.until("e2e-from-home")  # the channel works for the home page itself
        for _ in range(100):
            frames = sim.eval("window.frames_seen")
            if len(frames) == 3:
                break
            sim.ok("wait", ms=100)
        self.assertEqual(len(frames), 3, frames)
        by_marker = {f["marker"]: f for f in frames}
        for marker in ("e2e-other-port-frame", "e2e-alias-frame", "e2e-same-origin-frame"):
            with self.subTest(frame=marker):
                report = by_marker[marker]
                # No frame, not even one of the home origin, gets the function or the handler.
                self.assertEqual(report["zunaShell"], "undefined")
                self.assertEqual(report["handlers"], "undefined")
                self.assertEqual(report["direct"], "blocked")
        for marker in ("e2e-other-port-frame", "e2e-alias-frame"):
            self.assertEqual(by_marker[marker]["top"], "blocked")
            self.assertEqual(by_marker[marker]["topEvent"], "blocked")

        # Top-level pages of other origins: another port on the same host, another host name.
        for url, marker in [(f"{self.other.origin}/top.html", "e2e-other-port-top"),
                            (f"http://localhost:{HOME.port}/other/top.html", "e2e-alias-top")]:
            with self.subTest(page=url):
                sim.ok("eval", js=f"location.href = {json.dumps(url)}; true")
                report = None
                for _ in range(100):
                    report = sim.send("eval", js="window.report || null").get("value")
                    if report and report["marker"] == marker:
                        break
                    sim.ok("wait", ms=100)
                self.assertEqual(report["marker"], marker)
                self.assertEqual(report["zunaShell"], "undefined")
                self.assertEqual(report["handlers"], "undefined")
                self.assertEqual(report["own"], "blocked")
                self.assertEqual(report["direct"], "blocked")
                # The shell's page calls (here: pause and resume on focus changes) do not reach it.
                sim.ok("calls")
                sim.ok("log")
                sim.ok("focus", value=False)
                sim.ok("focus", value=True)
                sim.until("webview: page call dropped")
                self.assertEqual(sim.ok("calls")["calls"], [])
                self.assertIsNone(sim.eval("window.callReached"))
        sim.ok("wait", ms=300)
        for marker in ("e2e-other-port-frame", "e2e-alias-frame", "e2e-other-port-top", "e2e-alias-top"):
            self.assert_never_reached(sim, marker)
        # A frame of the home origin has no channel of its own: neither the
        # function nor its relay event. (Being same-origin, it may call the top
        # frame's function, as any script of the home page can.)
        for attempt in ("own", "direct", "event"):
            self.assert_never_reached(sim, "e2e-same-origin-frame-" + attempt)


if __name__ == "__main__":
    unittest.main()
