"""Soak run of the simulator, by hand (not part of make test): ROUNDS times a
game of the bundled site is opened and the player goes home again, and the
simulator's own resident memory (not the web engine's page processes) is
read after each round. It passes when memory after the last round is at most
LIMIT MB above what it was after the first WARMUP rounds.

    cd tests/e2e && python3 soak.py [--rounds 200] [--warmup 20] [--limit 20]

Run it in a network namespace of its own when another simulator may hold the
home page's port; ZUNA_SHELL picks the simulator (default ./build/zuna-shell).
"""

import argparse
import os
import shutil
import sys
import time

from simulator import Simulator, bundled_site, simulator_pid

GAMES = ["star-catcher", "tower-stack", "comet-run"]


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS for %d" % pid)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=200)
    parser.add_argument("--warmup", type=int, default=20)
    parser.add_argument("--limit", type=float, default=20.0, help="MB of growth allowed after the warm-up")
    args = parser.parse_args()
    if not 1 <= args.warmup <= args.rounds:
        parser.error("--warmup must be from 1 to --rounds")

    site = bundled_site()
    sim = Simulator(site=site)
    try:
        sim.until("ENDSPLASHSCREEN", 30000)
        sim.home_shown()
        pid = simulator_pid(sim.proc.pid)
        start = time.monotonic()
        figures = []
        for round_no in range(1, args.rounds + 1):
            sim.open_game(GAMES[round_no % len(GAMES)])
            sim.go_home()
            # What the automation keeps goes, as a driver that reads it would take it.
            sim.lines()
            sim.calls()
            figures.append(resident_kib(pid))
            if round_no % 10 == 0 or round_no == args.warmup:
                print("round %4d: %7.1f MB resident, %5.0f s" % (round_no, figures[-1] / 1024,
                                                                 time.monotonic() - start), flush=True)
        warm = figures[args.warmup - 1]
        growth = (figures[-1] - warm) / 1024
        print("after %d rounds: %.1f MB resident; %+.1f MB since round %d (limit %.0f MB); peak %.1f MB"
              % (args.rounds, figures[-1] / 1024, growth, args.warmup, args.limit, max(figures) / 1024))
        return 0 if growth <= args.limit else 1
    finally:
        sim.close()
        shutil.rmtree(site, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
