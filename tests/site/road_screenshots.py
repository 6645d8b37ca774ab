#!/usr/bin/env python3
"""Takes the screenshots of docs/screenshots/road-*.png: the whole road of a
sample game in the simulator, on the bundled site.

    python3 tests/site/road_screenshots.py [OUT_DIR]

Needs the simulator built (./build/zuna-shell, or ZUNA_SHELL=...). It drives
the automation mode through tests/e2e/simulator.py: home page, a game picked,
the preloader, the game ready with its buttons, a rewarded continue, the best
score kept across a restart of the simulator, and back home with the recently
played row updated. Every step checks what it shows, so a broken road stops
the script with the log.
"""

import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from simulator import Simulator, SimulatorError  # noqa: E402

OUT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "docs", "screenshots"))
OPTIONS = ("--screen", "540x960", "--dpi", "240")
GAME = "star-catcher"


def shot(sim, name):
    path = os.path.join(OUT, f"road-{name}.png")
    sim.ok("screenshot", path=path)
    print("  wrote", os.path.relpath(path))


def js(sim, text):
    return sim.eval(text)


def wait_for(sim, condition, what, ms=15000):
    for _ in range(ms // 100):
        if js(sim, condition):
            return
        sim.ok("wait", ms=100)
    raise SimulatorError(f"{what}: not within {ms} ms\n{sim.log_text()[-3000:]}")


def wait_state(sim, state, ms=15000):
    for _ in range(ms // 100):
        if sim.ok("state")["state"] == state:
            return
        sim.ok("wait", ms=100)
    raise SimulatorError(f"state {state} not reached\n{sim.log_text()[-3000:]}")


def close_interstitial(sim):
    """Going home shows an interstitial when one is loaded: close it as the player would."""
    for _ in range(20):
        if sim.ok("state")["ads"].get("interstitial"):
            sim.ok("ad", **{"do": "close"})
            return
        sim.ok("wait", ms=100)


def open_game(sim):
    js(sim, f"document.querySelector('[data-row=catalogue] [data-game={GAME}]').click()")
    sim.until('"action":"game_init"')


def main():
    os.makedirs(OUT, exist_ok=True)
    data_dir = tempfile.mkdtemp(prefix="zuna-road-")

    print("first run")
    sim = Simulator(*OPTIONS, data_dir=data_dir)
    try:
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        wait_state(sim, 2)
        sim.ok("wait", ms=600)
        shot(sim, "1-home")

        open_game(sim)
        shot(sim, "2-preloader")
        sim.until('"action":"game_ready"')
        wait_for(sim, "window.sampleGame && sampleGame.state === 'title'", "title screen")
        sim.ok("wait", ms=900)  # the buttons slide in
        shot(sim, "3-ready")

        js(sim, "document.querySelector('[data-kit=play]').click()")
        sim.ok("wait", ms=1500)
        js(sim, "sampleGame.gameOver(24)")
        sim.until("SAVEDATA")
        shot(sim, "4-game-over")

        js(sim, "document.querySelector('[data-kit=continue]').click()")
        sim.until('"action":"show_rewarded_ad"')
        shown = False
        for _ in range(30):
            if sim.ok("state")["ads"].get("rewarded"):
                shown = True
                break
            sim.ok("wait", ms=100)
        if shown:
            shot(sim, "5-rewarded")
            sim.ok("wait", ms=5200)  # the simulated video's countdown
            sim.ok("ad", **{"do": "close"})
            sim.until("CALLBACK OF THE END OF THE GAME WITH RESULT:True")
            wait_for(sim, "sampleGame.state === 'playing'", "continue after the reward")
            sim.ok("wait", ms=800)
            shot(sim, "6-continued")
            sim.lines()  # the next save is waited for on its own line
            js(sim, "sampleGame.gameOver(31)")
        else:
            # No video to show: the shell answers false and the round stays over.
            sim.until("CALLBACK OF THE END OF THE GAME WITH RESULT:False")
            wait_for(sim, "sampleGame.state === 'over'", "no reward")
            print("  no rewarded video was shown (no ads in this simulator build)")
            shot(sim, "5-no-reward")
            js(sim, "document.querySelector('[data-kit=play]').click()")
            sim.ok("wait", ms=500)
            sim.lines()
            js(sim, "sampleGame.gameOver(31)")
        sim.until("SAVEDATA")
    finally:
        sim.close()

    print("second run, same player data")
    sim = Simulator(*OPTIONS, data_dir=data_dir)
    try:
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        wait_state(sim, 2)
        recent = js(sim, "ZunaSDK.recentlyPlayed")
        if recent[:1] != [GAME]:
            raise SimulatorError(f"recently played after the restart: {recent}")
        open_game(sim)
        wait_for(sim, "window.sampleGame && sampleGame.state === 'title'", "title screen")
        best = js(sim, "sampleGame.best")
        if best != 31:
            raise SimulatorError(f"best score after the restart: {best}")
        sim.ok("wait", ms=900)
        shot(sim, "7-best-kept")

        sim.ok("tap", name="Home")
        sim.ok("wait", ms=800)
        sim.ok("tap", name="ConfirmPanel/general_panel/but_confirm")
        sim.until('CallFromJS[{"action":"init_homepage"}]')
        wait_state(sim, 2)
        wait_for(sim, "document.querySelectorAll('[data-row=recentlyplayed] [data-game]').length > 0", "recent row")
        close_interstitial(sim)
        sim.ok("wait", ms=900)
        shot(sim, "8-home-again")
        print(json.dumps(sim.ok("state")))
    finally:
        sim.close()


if __name__ == "__main__":
    try:
        main()
    except SimulatorError as e:
        print(e, file=sys.stderr)
        sys.exit(1)
