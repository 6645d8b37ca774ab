// Headless application control: records what the shell asked for.
//
// PLATFORM      headless (tests)
// LIMITATIONS   quit() ends nothing: it is counted, and the test decides.
// DEPENDENCIES  none.
// Main thread only.
#pragma once

#include "platform/Platform.h"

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
    void openURL(const std::string& szURL) override { _aOpenedURLs.push_back(szURL); }

    // --- Records ------------------------------------------------------------------------
    int quitCount() const { return _iQuitCount; }
    bool hasQuit() const { return _iQuitCount > 0; }
    bool keepScreenOn() const { return _bKeepScreenOn; }
    bool keepScreenOnWasSet() const { return _bKeepScreenOnSet; }
    int targetFrameRate() const { return _iTargetFrameRate; }  // 0 until set
    const std::vector<std::string>& openedURLs() const { return _aOpenedURLs; }
    // Forgets the opened addresses (a benchmark's long run would keep them all).
    void clearRecords() { _aOpenedURLs.clear(); }

private:
    int _iQuitCount = 0;
    bool _bKeepScreenOn = false;
    bool _bKeepScreenOnSet = false;
    int _iTargetFrameRate = 0;
    std::vector<std::string> _aOpenedURLs;
};
