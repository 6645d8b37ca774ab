#!/usr/bin/env python3
"""Takes the overlay screenshots in this folder (layout-*.png) with the
simulator's automation mode, on a 1080 x 1920 phone at 480 dpi.

    cmake --preset default && cmake --build build -j8
    python3 docs/screenshots/take_layout_screenshots.py [OUT_DIR]

Needs the simulator built (./build/zuna-shell, or ZUNA_SHELL=...); runs it
under xvfb-run when there is no display. When the build serves another home
page than the default, pass it in ZUNA_HOME_PAGE as the tests do.

It serves a copy of the bundled site with one extra page, a game whose
loading stops at 57 %, and shows: the home layout; a portrait game with
three game buttons (help, restart, pause) in the bar; a landscape game with
the bar down the left edge; the preloader at 57 %. Every step checks what
the shell reports before the picture is taken, so a broken layout stops the
script with the log.
"""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from simulator import HOME, SOURCE_DIR, Simulator, SimulatorError  # noqa: E402

OUT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else HERE)
OPTIONS = ("--screen", "1080x1920", "--dpi", "480")

# A game that reports 57 % and never finishes loading.
SLOW_GAME = "slow-loader"
SLOW_GAME_PAGE = """<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Slow loader</title><script src="/sdk/zuna-sdk.js"></script></head>
<body style="margin:0;background:#16112e">
<script>
ZunaSDK.on('preloaderstart', function () { ZunaSDK.progress(57); });
ZunaSDK.gameInit('slow-loader', 'portrait');
</script>
</body>
</html>
"""


def site_copy():
    root = tempfile.mkdtemp(prefix="zuna-layout-site-")
    site = os.path.join(root, "site")
    shutil.copytree(os.path.join(SOURCE_DIR, "site"), site, ignore=shutil.ignore_patterns("node_modules"))
    page = os.path.join(site, HOME.path.strip("/"), "games", SLOW_GAME, "index.html")
    os.makedirs(os.path.dirname(page), exist_ok=True)
    with open(page, "w", encoding="utf-8") as f:
        f.write(SLOW_GAME_PAGE)
    return root, site


def shot(sim, name):
    path = os.path.join(OUT, f"layout-{name}.png")
    sim.ok("screenshot", path=path)
    print("  wrote", os.path.relpath(path))


def poll(sim, check, what, ms=20000):
    for _ in range(ms // 100):
        if check():
            return
        sim.ok("wait", ms=100)
    raise SimulatorError(f"{what}: not within {ms} ms\n{sim.log_text()[-3000:]}")


def rect(sim, name):
    reply = sim.ok("find", name=name)
    if not reply.get("found"):
        raise SimulatorError(f"{name} not found")
    return reply["rect"]


def centre(r):
    return r[0] + r[2] / 2, r[1] + r[3] / 2


def expect(condition, what, sim):
    if not condition:
        raise SimulatorError(f"{what}\n{sim.log_text()[-3000:]}")


def open_game(sim, key):
    sim.ok("log")
    sim.eval(f"document.querySelector('[data-row=catalogue] [data-game=\"{key}\"]').click(); true")
    sim.until('"action":"game_ready"', ms=30000)
    poll(sim, lambda: sim.ok("state")["state"] == 3, "state game")
    poll(sim, lambda: sim.eval("!!window.sampleGame && sampleGame.state === 'title'"), "title screen")
    sim.eval("document.querySelector('[data-kit=play]').click(); true")
    sim.until('"action":"show_pause_but"')
    sim.ok("wait", ms=1200)  # the buttons slide in (0.65 s, after up to 0.3 s)


def go_home(sim):
    sim.ok("log")
    sim.ok("tap", name="Home")
    sim.ok("wait", ms=800)
    sim.ok("tap", name="ConfirmPanel/general_panel/but_confirm")
    sim.until('CallFromJS[{"action":"init_homepage"}]', ms=30000)
    # Going home asks for an interstitial; the player closes it when it shows.
    sim.ok("wait", ms=500)
    if sim.ok("state")["ads"].get("interstitial"):
        sim.ok("ad", **{"do": "close"})
    poll(sim, lambda: sim.ok("state")["state"] == 2, "state menu")
    sim.ok("wait", ms=1200)


def main():
    os.makedirs(OUT, exist_ok=True)
    root, site = site_copy()
    sim = Simulator(*OPTIONS, site=site)
    try:
        sim.until("ENDSPLASHSCREEN", ms=30000)
        sim.until('CallFromJS[{"action":"init_homepage"}]', ms=30000)
        sim.ok("wait", ms=1200)
        # Home layout: header in the bar, options at its right end, home hidden.
        header, options = rect(sim, "Interface/zuna_header"), rect(sim, "Interface/Menu")
        expect(centre(header)[1] < 200 and centre(options)[0] > 900, "home layout not in the bar", sim)
        shot(sim, "home")

        open_game(sim, "star-catcher")
        bar = [centre(rect(sim, f"Interface/{b}")) for b in ("but_help_icon", "but_restart", "but_pause")]
        expect(all(y < 200 and 0 < x < 1080 for x, y in bar), f"game buttons not in the bar: {bar}", sim)
        expect(bar[0][0] > bar[1][0] > bar[2][0], f"game buttons out of order: {bar}", sim)
        shot(sim, "portrait-game")
        go_home(sim)

        open_game(sim, "comet-run")
        expect(sim.ok("state")["orientation"] == "landscape", "the screen did not turn", sim)
        home = centre(rect(sim, "Interface/Home"))
        expect(home[0] < 200 and home[1] > 540, f"home button not at the bottom of the left bar: {home}", sim)
        shot(sim, "landscape-game")
        go_home(sim)

        sim.ok("log")
        sim.eval(f"ZunaSDK.selectGame('{SLOW_GAME}'); location.href = 'games/{SLOW_GAME}/'; true")
        sim.until('"action":"update_preloader"', ms=30000)
        poll(sim, lambda: sim.ok("text", name="PreloaderGame/progress/Text")["text"] == "57%", "57 %")
        sim.ok("wait", ms=1200)  # the loading bar slides into the top bar
        shot(sim, "preloader-57")
    finally:
        sim.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except SimulatorError as e:
        print(e, file=sys.stderr)
        sys.exit(1)
