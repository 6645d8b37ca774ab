// CShellHarness: a CHeadlessTest that starts the whole shell (CShell::start)
// on the headless platform, with helpers to play the page and read what the
// shell did.
//
//   class CRoadTest : public CShellHarness {};
//   TEST_F(CRoadTest, GameReady) {
//       startShell();
//       page(R"({"action":"game_ready"})");
//       EXPECT_EQ(mainState(), settings::STATE_GAME);
//   }
//
// Script the device (size, language, network) before startShell(). Advert
// calls are read through bannerRestarts() and friends.
// Main thread only.
#pragma once

#include "support/HeadlessTest.h"

#include <string>
#include <vector>

class CMain;
class CAdsManager;

class CShellHarness : public CHeadlessTest {
protected:
    // Builds the screen and runs the first frame (every component starts and
    // the controller's orientation watch runs once).
    void startShell();

    // The page posts szMessage; one frame runs so that it is delivered.
    void page(const std::string& szMessage);
    // The shell receives szMessage at once (no frame runs).
    void pageNow(const std::string& szMessage);

    CMain* mainCtl() const;
    int mainState() const;

    // --- Adverts --------------------------------------------------------------------
    int bannerRestarts() const;
    int interstitialRestarts() const;
    int interstitialRequests() const;
    // Ads manager calls in order, banner and interstitial restarts only
    // ("restartBanner", "restartInterstitial").
    std::vector<std::string> restartCalls() const;

    // --- Page calls ---------------------------------------------------------------------
    // Scripts evaluated from index iFrom on (see scriptMark()).
    std::vector<std::string> scriptsSince(std::size_t iFrom) const;
    std::size_t scriptMark() const { return evaluatedScripts().size(); }

    // --- Scene ---------------------------------------------------------------------------
    // Live objects named szName anywhere in the scene (active or not, not
    // being destroyed).
    static int countObjects(const std::string& szName);
    // Lines of the log from index iFrom on that contain szPart.
    int countLogSince(std::size_t iFrom, const std::string& szPart) const;
    std::size_t logMark() const { return logLines().size(); }
};
