#!/usr/bin/env python3
"""Takes the panel screenshots in this folder with the simulator's automation mode.

    cmake -S . -B build -DZUNA_BUILD_DESKTOP=ON && cmake --build build -j8
    xvfb-run -a python3 docs/screenshots/take_panel_screenshots.py build/zuna-shell

Drives the simulator like a player: the back key, the overlay's options
button, the panels' buttons, a game picked on the home page; then a start
without a network. Standard library only.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


class Simulator:
    def __init__(self, binary, *options):
        self.proc = subprocess.Popen([binary, "--control", *options], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)

    def send(self, **command):
        self.proc.stdin.write(json.dumps(command) + "\n")
        self.proc.stdin.flush()
        reply = json.loads(self.proc.stdout.readline())
        if not reply.get("ok"):
            raise RuntimeError("%s failed: %s" % (command, reply))
        return reply

    def tap(self, name, settle_ms=400):
        self.send(cmd="tap", name=name)
        self.send(cmd="wait", ms=settle_ms)

    def shot(self, name):
        self.send(cmd="wait", ms=300)
        self.send(cmd="screenshot", path=os.path.join(HERE, name + ".png"))
        print("wrote", name + ".png")

    def quit(self):
        self.send(cmd="quit")
        self.proc.wait(timeout=10)


def main(binary):
    sim = Simulator(binary)
    sim.send(cmd="until", log="ENDSPLASHSCREEN", ms=20000)
    sim.send(cmd="wait", ms=1500)

    # The leave-the-app question: the two-button confirm panel.
    sim.send(cmd="back")
    sim.shot("confirm_panel_two_buttons")
    sim.tap("ConfirmPanel/general_panel/but_negate")

    # The home options panel in both languages, and the credits.
    sim.tap("Menu")
    sim.shot("home_options_english")
    sim.tap("MenuConfigPanel/general_panel/Content/Credits/but")
    sim.shot("credits_english")
    sim.tap("CreditsPanel/general_panel/Header/Exit")
    sim.tap("MenuConfigPanel/general_panel/Content/Lang/but")
    sim.shot("home_options_italian")
    sim.tap("MenuConfigPanel/general_panel/Content/Credits/but")
    sim.shot("credits_italian")
    sim.tap("CreditsPanel/general_panel/Header/Exit")
    sim.tap("MenuConfigPanel/general_panel/Header/Exit")

    # The in-game options panel, in Italian first.
    def play(game):
        sim.send(cmd="eval", js="document.querySelector('[data-game=\"%s\"]').click(); true" % game)
        sim.send(cmd="until", log="game_ready", ms=30000)
        sim.send(cmd="wait", ms=1500)

    def go_home():
        sim.tap("Home")
        sim.tap("ConfirmPanel/general_panel/but_confirm")
        sim.send(cmd="until", log="init_homepage", ms=30000)
        sim.send(cmd="wait", ms=1500)
        # Going home asks for an interstitial; the simulated one covers the screen.
        if sim.send(cmd="state")["ads"]["interstitial"]:
            sim.send(cmd="ad", do="close")
            sim.send(cmd="wait", ms=500)

    play("star-catcher")
    sim.tap("Menu")
    sim.shot("game_options_italian")
    sim.tap("GameConfigPanel/general_panel/Header/Exit")
    go_home()
    sim.tap("Menu")
    sim.tap("MenuConfigPanel/general_panel/Content/Lang/but")
    sim.tap("MenuConfigPanel/general_panel/Header/Exit")
    play("star-catcher")
    sim.tap("Menu")
    sim.shot("game_options_english")
    sim.tap("GameConfigPanel/general_panel/Header/Exit")
    sim.quit()

    # No network at start: the no-connection dialog, the one-button confirm panel.
    sim = Simulator(binary, "--offline")
    sim.send(cmd="until", log="CHECK INTERNET CONNECTION", ms=20000)
    sim.send(cmd="wait", ms=1000)
    sim.shot("confirm_panel_one_button")
    sim.quit()


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/zuna-shell")
