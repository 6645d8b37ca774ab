#!/usr/bin/env python3
"""Takes the pictures that compare the simulator's drawing between two builds
(drawing-<LABEL>-*.png in this folder), with the automation mode's
screenshot command on a 1080 x 1920 phone at 480 dpi:

    python3 docs/screenshots/take_drawing_screenshots.py LABEL [SHELL]
    python3 docs/screenshots/compare_drawing.py before after

The scenes: the splash (drawn at a fixed moment of its animation: its
clock is read and the moving parts are masked by the comparison), the home
page at rest, a portrait game with its overlay buttons and the in-game
options panel up, a landscape game, and the preloader of a game whose
loading stops at 57 %. Each step checks what the shell reports before its
picture, so a broken run stops the script with the log. Next to each
picture, drawing-<LABEL>-<scene>.json keeps what the comparison masks: the
web view's rectangle (the pages animate on their own clocks).
"""

import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import simulator  # noqa: E402
from take_layout_screenshots import OPTIONS, centre, expect, go_home, open_game, poll, rect, site_copy  # noqa: E402
from simulator import Simulator, SimulatorError  # noqa: E402


def shot(sim, label, scene):
    path = os.path.join(HERE, f"drawing-{label}-{scene}.png")
    state = sim.ok("state")
    sim.ok("screenshot", path=path)
    view = state.get("webview") or {}
    masks = []
    if view.get("visible"):
        left, top, right, bottom = view["margins"]
        width, height = (1080, 1920) if state["orientation"] == "portrait" else (1920, 1080)
        masks.append([left, top, width - left - right, height - top - bottom])
    with open(path[:-4] + ".json", "w", encoding="utf-8") as f:
        json.dump({"masks": masks}, f)
    print("  wrote", os.path.relpath(path))


def main(label):
    root, site = site_copy()
    sim = Simulator(*OPTIONS, site=site)
    try:
        sim.until('CallFromJS[{"action":"init_homepage"}]', ms=30000)
        poll(sim, lambda: sim.ok("state")["ads"]["banner"], "the banner")
        expect(sim.ok("state")["state"] == 1, "the splash ended before its picture", sim)
        shot(sim, label, "splash")
        sim.until("ENDSPLASHSCREEN", ms=30000)
        sim.ok("wait", ms=1500)
        shot(sim, label, "home")

        open_game(sim, "star-catcher")
        sim.ok("tap", name="Menu")
        poll(sim, lambda: sim.ok("find", name="GameConfigPanel").get("found"), "the game's options panel")
        sim.ok("wait", ms=1200)  # the panel's opening tweens end
        shot(sim, label, "portrait-options")
        sim.ok("tap", name="GameConfigPanel/general_panel/Header/Exit")
        sim.ok("wait", ms=800)
        go_home(sim)

        open_game(sim, "comet-run")
        expect(sim.ok("state")["orientation"] == "landscape", "the screen did not turn", sim)
        home = centre(rect(sim, "Interface/Home"))
        expect(home[0] < 200, f"home button not in the left bar: {home}", sim)
        shot(sim, label, "landscape")
        go_home(sim)

        sim.ok("log")
        sim.eval("ZunaSDK.selectGame('slow-loader'); location.href = 'games/slow-loader/'; true")
        sim.until('"action":"update_preloader"', ms=30000)
        poll(sim, lambda: sim.ok("text", name="PreloaderGame/progress/Text")["text"] == "57%", "57 %")
        sim.ok("wait", ms=1200)
        shot(sim, label, "preloader")
    finally:
        sim.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if len(sys.argv) > 2:
        simulator.SHELL = os.path.abspath(sys.argv[2])
    try:
        main(sys.argv[1])
    except SimulatorError as e:
        print(e, file=sys.stderr)
        sys.exit(1)
