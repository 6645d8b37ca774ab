"""The online services from a page in the simulator: the page SDK's services
calls reach the shell's managers, the simulated Play Games and Facebook
dialogs answer them, and the answers come back to the page."""

import os
import unittest

from simulator import SOURCE_DIR, Simulator, build_site


def sdk_file(name):
    with open(os.path.join(SOURCE_DIR, "site", "sdk", name), encoding="utf-8") as f:
        return f.read()


FAST = "CgkIq7LmR2vTEAIQCQ"
WELCOME = "CgkIq7LmR2vTEAIQBA"


class ServicesPage(unittest.TestCase):
    """One simulator (with OPTIONS) for the class on the services page; each test leaves no dialog up."""

    OPTIONS = ()

    @classmethod
    def setUpClass(cls):
        site = build_site({"{home}/index.html": "services_home.html",
                           "sdk/zuna-sdk.js": sdk_file("zuna-sdk.js"),
                           "sdk/zuna-services.js": sdk_file("zuna-services.js")})
        cls.sim = Simulator(*cls.OPTIONS, site=site)
        try:
            cls.sim.until("e2e-services-page function")
        except Exception:
            cls.sim.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.sim.close()

    def ask(self, name, request):
        """Starts a services request of the page SDK (JavaScript returning a promise)."""
        self.sim.ok("log")
        self.assertTrue(self.sim.eval("ask(%r, function () { return %s; })" % (name, request)))

    def answered(self, name, value):
        self.sim.until("e2e-result %s %s" % (name, value))

    def dialog(self, shown, do):
        self.sim.until(shown)
        self.sim.ok("dialog", **{"do": do})

    def post(self, js):
        self.sim.ok("log")
        self.sim.eval(js)


class Services(ServicesPage):
    def test_play_games_sign_in_achievements_and_their_screen(self):
        sim = self.sim
        # Signed out, a check reports nothing.
        self.post("ZunaSDK.checkAchievement(%r)" % WELCOME)
        sim.until('CallFromJS[{"action":"services_check_achievements","id":"%s"}]' % WELCOME)

        self.ask("signin", "ZunaSDK.signIn()")
        self.dialog("simulator: Play Games sign-in dialog shown", "cancel")
        self.answered("signin", "false")
        self.assertIn("simulator: Play Games sign-in cancelled", sim.log_text())
        self.assertNotIn("reported at", sim.log_text())

        self.ask("signin", "ZunaSDK.signIn()")
        self.dialog("simulator: Play Games sign-in dialog shown", "accept")
        self.answered("signin", "true")

        # The fast achievement just under the limit is reported; at the limit,
        # or with a flag set, it is not (the welcome check after them shows
        # that they were handled).
        self.post("ZunaSDK.checkAchievement(%r, [false, false, false, 0, 599999.9])" % FAST)
        sim.until("simulator: Play Games achievement %s reported at 100%%" % FAST)
        self.post("ZunaSDK.checkAchievement(%r, [false, false, false, 0, 600000]);"
                  "ZunaSDK.checkAchievement(%r, [false, true, false, 0, 5]);"
                  "ZunaSDK.checkAchievement(%r)" % (FAST, FAST, WELCOME))
        sim.until("simulator: Play Games achievement %s reported at 100%%" % WELCOME)
        lines = sim.ok("log")["lines"]
        self.assertFalse([l for l in lines if FAST + " reported" in l], lines)

        self.post("ZunaSDK.showAchievements()")
        sim.until("simulator: Play Games achievements screen: 2 of 6 unlocked")

    def test_facebook_login_share_invite_and_logout(self):
        sim = self.sim
        # Logged out: share answers false at once and no dialog opens.
        self.ask("share", "ZunaSDK.facebookShare(10)")
        self.answered("share", "false")
        self.assertEqual(sim.send("dialog", **{"do": "accept"})["ok"], False)

        self.ask("login", "ZunaSDK.facebookLogin()")
        sim.until("simulator: Facebook SDK initialised")
        self.dialog("simulator: Facebook login dialog shown", "cancel")
        sim.until("User cancelled login")
        self.answered("login", "false")

        self.ask("login", "ZunaSDK.facebookLogin()")
        self.dialog("simulator: Facebook login dialog shown", "accept")
        self.answered("login", "true")
        log = sim.log_text()
        self.assertIn("simulator: Facebook logged in as Test Player, granted public_profile,email,user_friends", log)
        for line in ("email:(received)", "name:Test Player"):
            self.assertIn("\n" + line + "\n", log)
        # The report went out once, and the e-mail address is in no log line.
        self.assertEqual(log.count("---->(e-mail withheld) "), 1, log)
        self.assertNotIn("test.player", log)
        calls = sim.ok("calls")["calls"]
        self.assertEqual(len([c for c in calls if c.startswith("unityToGameOnFacebookLogin(true,")]), 1, calls)

        self.ask("share", "ZunaSDK.facebookShare(1200)")
        self.dialog("simulator: Facebook share dialog shown", "accept")
        self.answered("share", "true")
        self.assertIn("simulator: Facebook shared https://", sim.log_text())

        self.post("ZunaSDK.facebookInvite()")
        self.dialog("simulator: Facebook request dialog shown", "accept")
        sim.until("FACEBOOKAPPREQUEST")
        sim.until('{"request":"')

        self.post("ZunaSDK.facebookLogout()")
        sim.until("simulator: Facebook logged out")
        self.ask("share", "ZunaSDK.facebookShare(5)")
        self.answered("share", "false")



class ServiceFailures(ServicesPage):
    """The simulated services failing as the real ones can, set by option and by command."""

    OPTIONS = ("--facebook", "refuse:email")

    def login_calls(self):
        return [c for c in self.sim.calls() if c.startswith("unityToGameOnFacebookLogin(")]

    def test_facebook_login_without_the_email_or_its_answer_is_answered_once_and_sends_no_report(self):
        sim = self.sim
        # The e-mail permission refused: the page is answered once the name is in; no report.
        sim.calls()
        self.ask("login", "ZunaSDK.facebookLogin()")
        self.dialog("simulator: Facebook login dialog shown", "accept")
        self.answered("login", "true")
        sim.until("CFacebookManager: no e-mail address in this login; user-info report not sent")
        log = sim.log_text()
        self.assertIn("simulator: Facebook logged in as Test Player, granted public_profile,user_friends; "
                      "refused email", log)
        self.assertIn("\nname:Test Player\n", log)
        self.assertEqual(len(self.login_calls()), 1)

        # Granted, but its answer (the last to come) fails: the same.
        self.assertEqual(sim.ok("facebook", modes="fail:email")["ok"], True)
        self.post("ZunaSDK.facebookLogout()")
        sim.until("simulator: Facebook logged out")
        self.ask("login", "ZunaSDK.facebookLogin()")
        self.dialog("simulator: Facebook login dialog shown", "accept")
        self.answered("login", "true")
        sim.until("CFacebookManager: no e-mail address in this login; user-info report not sent")
        log = sim.log_text()
        self.assertIn("simulator: Facebook Graph /me?fields=email failed", log)
        self.assertNotIn("---->", log)
        self.assertEqual(len(self.login_calls()), 1)

        # A login that fails outright answers false, without a dialog.
        sim.ok("facebook", modes="faillogin")
        self.ask("login", "ZunaSDK.facebookLogin()")
        self.answered("login", "false")
        self.assertIn("simulator: Facebook login failed (a simulated failure)", sim.log_text())
        self.assertEqual(sim.send("facebook", modes="refuse")["ok"], False)
        sim.ok("facebook", modes="ok")

    def test_play_games_sign_in_and_achievement_calls_fail_on_command(self):
        sim = self.sim
        sim.ok("playgames", modes="failsignin")
        self.ask("signin", "ZunaSDK.signIn()")
        self.answered("signin", "false")
        self.assertIn("simulator: Play Games sign-in failed (a simulated failure)", sim.log_text())
        self.assertEqual(sim.send("dialog", **{"do": "accept"})["ok"], False, "a dialog was shown")

        sim.ok("playgames", modes="failachievements")
        self.ask("signin", "ZunaSDK.signIn()")
        self.dialog("simulator: Play Games sign-in dialog shown", "accept")
        self.answered("signin", "true")
        self.post("ZunaSDK.checkAchievement(%r)" % WELCOME)
        sim.until("simulator: Play Games report of %s failed (a simulated failure)" % WELCOME)
        sim.ok("playgames", modes="ok")
        self.post("ZunaSDK.checkAchievement(%r)" % WELCOME)
        sim.until("simulator: Play Games achievement %s reported at 100%%" % WELCOME)


if __name__ == "__main__":
    unittest.main()
