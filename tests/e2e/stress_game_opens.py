"""Stress run of the web engine, by hand (not part of make test): opens the
bundled portal's canvas games again and again, each up to game_ready and back
home by the home button, and counts how often the page's web process ended.

    cd tests/e2e && ZUNA_SHELL=../../build/zuna-shell python3 stress_game_opens.py --opens 300

Run it where the simulator's port is free (a network namespace of its own, see
docs/reliability.md); without a display it runs under xvfb-run. Prints one
line per 25 opens and a summary; exits 1 when a page process ended or a game
did not become ready.
"""

import argparse
import sys
import time

from simulator import Simulator, SimulatorError, bundled_site

GAMES = ("star-catcher", "tower-stack", "comet-run")
PROCESS_ENDED = "process ended ("


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--opens", type=int, default=300, help="game opens in all (default 300)")
    args = parser.parse_args()

    site = bundled_site()
    started = time.monotonic()
    opens = ends = failures = 0
    sim = None
    while opens < args.opens:
        if sim is None:
            sim = Simulator(site=site)
            sim.home_shown()
        key = GAMES[opens % len(GAMES)]
        opens += 1
        failed = False
        try:
            sim.open_game(key)
            sim.go_home()
        except SimulatorError as error:
            failed = True
            failures += 1
            print(f"open {opens} ({key}) failed: {str(error).splitlines()[0]}", flush=True)
        ended = sim.log_count(PROCESS_ENDED)
        if ended:
            ends += ended
            print(f"open {opens} ({key}): the page's process ended", flush=True)
        # A fresh simulator after any loss, so that each is counted once.
        if ended or failed:
            sim.close()
            sim = None
        if opens % 25 == 0:
            print(f"{opens} opens, {ends} page-process ends, {failures} failed, "
                  f"{time.monotonic() - started:.0f} s", flush=True)
    if sim:
        sim.close()
    print(f"opens: {opens}, page-process ends: {ends}, failed opens: {failures}, "
          f"time: {time.monotonic() - started:.0f} s")
    return 1 if ends or failures else 0


if __name__ == "__main__":
    sys.exit(main())
