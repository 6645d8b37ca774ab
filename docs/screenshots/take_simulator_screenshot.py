#!/usr/bin/env python3
"""Takes simulator.png in this folder (the README's picture) with the
simulator's automation mode: the bundled home page after the splash, the
native top bar above it and the test banner below.

    xvfb-run -a -s "-screen 0 2160x2160x24" python3 docs/screenshots/take_simulator_screenshot.py

Uses the end-to-end tests' driver (tests/e2e/simulator.py), which asks the
simulator for its build's home page (ZUNA_HOME_PAGE overrides). On a display at
least 2070 pixels tall the window shows the phone at full size, so that the
page is captured at the device's own resolution, not scaled up.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from simulator import Simulator  # noqa: E402


def main():
    sim = Simulator()  # the bundled site, the default phone
    try:
        sim.until("ENDSPLASHSCREEN", ms=30000)
        sim.home_shown()
        sim.settled("Interface/Menu")
        sim.until("simulator: test banner loaded")
        # The catalogue's pictures are files of the site: give them a moment.
        sim.ok("wait", ms=1500)
        sim.rest()
        path = os.path.join(HERE, "simulator.png")
        sim.ok("screenshot", path=path)
        print("wrote", path)
    finally:
        sim.close()


if __name__ == "__main__":
    main()
