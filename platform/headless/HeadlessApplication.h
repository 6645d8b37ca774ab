// Headless application control: records what the shell asked for.
//
// PLATFORM      headless (tests)
// LIMITATIONS   quit() ends nothing: it is counted, and the test decides.
// DEPENDENCIES  none.
// Main thread only.
#pragma once

#include "platform/Platform.h"
#include "platform/headless/RecycledTexts.h"

#include <string>
#include <vector>

class CHeadlessApplication : public IApplication {
public:
    // --- IApplication -----------------------------------------------------------------
    void quit() override { ++_iQuitCount; }
    void setKeepScreenOn(bool bOn) override {
        _bKeepScreenOn = bOn;
        _bKeepScreenOnSet = true;
    }
    void setTargetFrameRate(int iFramesPerSecond) override { _iTargetFrameRate = iFramesPerSecond; }
    void openURL(const std::string& szURL) override { _aOpenedURLs.add(szURL); }

    // --- Records ------------------------------------------------------------------------
    int quitCount() const { return _iQuitCount; }
    bool hasQuit() const { return _iQuitCount > 0; }
    bool keepScreenOn() const { return _bKeepScreenOn; }
    bool keepScreenOnWasSet() const { return _bKeepScreenOnSet; }
    int targetFrameRate() const { return _iTargetFrameRate; }  // 0 until set
    const std::vector<std::string>& openedURLs() const { return _aOpenedURLs.items(); }
    // Forgets the opened addresses (a benchmark's long run would keep them
    // all); their storage is kept for the next ones.
    void clearRecords() { _aOpenedURLs.clear(); }

private:
    int _iQuitCount = 0;
    bool _bKeepScreenOn = false;
    bool _bKeepScreenOnSet = false;
    int _iTargetFrameRate = 0;
    CRecycledTexts _aOpenedURLs;
};
