// CHeadlessTest: the GoogleTest fixture of every test that touches the scene,
// the platform or static state.
//
// Around each case: every static reset (CStaticResets), the scene, the tweens
// and the resource store are cleared, the resource root is set to assets/, and
// a fresh CHeadlessPlatform is installed. Nothing leaks from one case into the
// next. The fixture starts no shell: a harness on top of it does that.
//
//   class CBarTest : public CHeadlessTest {};
//   TEST_F(CBarTest, HidesOnLoad) {
//       webView().postPageMessage(R"({"action":"game_ready"})");
//       advanceFrames(1);
//       EXPECT_TRUE(logContains("CallFromJS["));
//   }
#pragma once

#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessInput.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Clears every piece of process-wide state (statics, scene, tweens,
    // resources) and points the resource store at assets/.
    static void resetProcessState();

    // --- The platform and its fakes ------------------------------------------------------
    CHeadlessPlatform& platform() { return *_pPlatform; }
    CHeadlessDevice& device() { return _pPlatform->device(); }
    CHeadlessApplication& application() { return _pPlatform->application(); }
    CHeadlessAudio& audio() { return _pPlatform->audio(); }
    CHeadlessWebView& webView() { return _pPlatform->webView(); }
    CHeadlessHttpClient& http() { return _pPlatform->http(); }
    CHeadlessAndroidRuntime& android() { return _pPlatform->android(); }
    CCapturedLog& log() { return _pPlatform->log(); }
    IKeyValueStore& store();

    // --- The debug log ---------------------------------------------------------------------
    bool logContains(const std::string& szPart) const { return _pPlatform->log().contains(szPart); }
    const std::vector<std::string>& logLines() const { return _pPlatform->log().lines(); }
    // The whole log, one line each, for failure messages.
    std::string logText() const;

    // --- The page ----------------------------------------------------------------------------
    const std::vector<std::string>& evaluatedScripts() const { return _pPlatform->webView().evaluatedScripts(); }

    // --- Frames and input ----------------------------------------------------------------------
    void advanceFrames(int iFrames = 1) { CHeadlessClock::advanceFrames(iFrames); }
    void advanceSeconds(float fSeconds) { CHeadlessClock::advanceSeconds(fSeconds); }
    void tap(float x, float y) { CHeadlessInput::simulateTap(x, y); }
    void tapAtWorld(Vec2 vWorld) { CHeadlessInput::simulateTapAtWorld(vWorld); }
    void pressBack() { CHeadlessInput::simulateBack(); }
    void setFocus(bool bFocus) { CHeadlessInput::simulateFocus(bFocus); }

private:
    std::unique_ptr<CHeadlessPlatform> _pPlatform;
};
