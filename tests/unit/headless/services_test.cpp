// HTTP client, Android runtime, audio, application and log fakes.
#include "support/HeadlessTest.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks the fakes that stand in for the platform's services, since other tests rely on their
// records. Calls go in through the CPlatform interfaces or CDebug, as the shell would make them,
// and results are read back through the fixture's accessors to the same fakes. HTTP answers are
// the one delayed path: they reach their callback on a later frame, so those tests must advance
// frames before they look. The last test clears the records between rounds and checks that nothing
// of the old texts remains.
class HeadlessServicesTest : public CHeadlessTest {};

TEST_F(HeadlessServicesTest, HttpPostWaitsForTheTestsAnswerAndArrivesNextTick) {
    std::vector<int> aStatus;
    // The callback keeps a reference to aStatus, which therefore has to outlive the frames
    // advanced below.
    CPlatform::http()->postForm("https://maker.test/api/mobileusers/", {{"game", "zozerided"}, {"email", "a@b"}}, 10000,
                                [&](int iStatus) { aStatus.push_back(iStatus); });
    ASSERT_EQ(http().posts().size(), 1u);
    EXPECT_EQ(http().posts()[0].szURL, "https://maker.test/api/mobileusers/");
    EXPECT_EQ(http().posts()[0].field("game"), "zozerided");
    // A field that was not posted reads as an empty string, not as an error.
    EXPECT_EQ(http().posts()[0].field("missing"), "");
    EXPECT_EQ(http().posts()[0].iTimeoutMs, 10000);
    EXPECT_EQ(http().pendingCount(), 1);

    advanceFrames(3);
    EXPECT_TRUE(aStatus.empty()) << "answered without the test";

    EXPECT_TRUE(http().answerNext(201));
    // Index 0 is the post just answered; the refusal must also leave the 201 in place, which the
    // delivery below confirms.
    EXPECT_FALSE(http().answer(0, 500)) << "a post is answered once";
    EXPECT_TRUE(aStatus.empty()) << "delivered before the frame";
    advanceFrames(1);
    EXPECT_EQ(aStatus, (std::vector<int>{201}));
    EXPECT_EQ(http().pendingCount(), 0);
}

TEST_F(HeadlessServicesTest, HttpAutoAnswerIncludingTransportFailure) {
    std::vector<int> aStatus;
    // Status 0 stands for a transport failure, where no HTTP status was received.
    http().setAutoAnswer(0);
    CPlatform::http()->postForm("https://maker.test/", {}, 1000, [&](int iStatus) { aStatus.push_back(iStatus); });
    // Changed before any frame has run, yet the first post still gets 0: the answer is settled
    // when the post is made, not when it is delivered.
    http().setAutoAnswer(200);
    CPlatform::http()->postForm("https://maker.test/", {}, 1000, [&](int iStatus) { aStatus.push_back(iStatus); });
    advanceFrames(1);
    EXPECT_EQ(aStatus, (std::vector<int>{0, 200}));
    // Only two posts exist, so index 5 is refused.
    EXPECT_FALSE(http().answer(5, 200));
}

TEST_F(HeadlessServicesTest, AndroidStartsOnlyInstalledPackagesAndCountsReferences) {
    android().installPackage("com.mellowforge.nativegame");
    IAndroidRuntime* pRuntime = CPlatform::android();

    CJavaObject oActivity = pRuntime->currentActivity();
    CJavaObject oManager = pRuntime->packageManager(oActivity);
    CJavaObject oIntent = pRuntime->launchIntentForPackage(oManager, "com.mellowforge.nativegame");
    ASSERT_TRUE(oActivity && oManager && oIntent);
    // The empty object returned here holds no handle, which is why the count below is 3 and not 4.
    EXPECT_FALSE(pRuntime->launchIntentForPackage(oManager, "com.other.missing"));
    EXPECT_TRUE(pRuntime->startActivity(oActivity, oIntent));
    // Passes the manager's live handle in the intent's place: being valid is not enough, the kind
    // of object is checked too.
    EXPECT_FALSE(pRuntime->startActivity(oActivity, oManager)) << "not an intent";
    EXPECT_EQ(android().startedPackages(), (std::vector<std::string>{"com.mellowforge.nativegame"}));

    EXPECT_EQ(android().liveHandleCount(), 3);
    // The loop works on copies that refer to the same handles, so the originals count as released
    // afterwards.
    for (const CJavaObject& oObject : {oIntent, oManager, oActivity}) pRuntime->release(oObject);
    pRuntime->release(oActivity);  // twice: counted once
    EXPECT_EQ(android().liveHandleCount(), 0);
    EXPECT_EQ(android().releaseCount(), 3);
}

TEST_F(HeadlessServicesTest, AndroidFailsAtTheStepItIsToldTo) {
    using EFailure = CHeadlessAndroidRuntime::EFailure;
    // Installed for all rows, so a missing intent can only come from the failure that was set.
    android().installPackage("com.mellowforge.nativegame");
    struct Case {
        EFailure eFailure;
        bool bActivity, bManager, bIntent, bStarted;
    };
    // Each step needs the result of the one before, so a failure carries on to the end. With
    // PackageManager the activity is there, but manager and intent are empty and nothing starts.
    const Case aCases[] = {
        {EFailure::None, true, true, true, true},
        {EFailure::Activity, false, false, false, false},
        {EFailure::PackageManager, true, false, false, false},
        {EFailure::LaunchIntent, true, true, false, false},
        {EFailure::StartActivity, true, true, true, false},
    };
    IAndroidRuntime* pRuntime = CPlatform::android();
    for (const Case& oCase : aCases) {
        // Replaces the failure of the row before; the rows share one runtime.
        android().setFailure(oCase.eFailure);
        CJavaObject oActivity = pRuntime->currentActivity();
        CJavaObject oManager = pRuntime->packageManager(oActivity);
        CJavaObject oIntent = pRuntime->launchIntentForPackage(oManager, "com.mellowforge.nativegame");
        const bool bStarted = pRuntime->startActivity(oActivity, oIntent);
        const int iCase = static_cast<int>(oCase.eFailure);
        EXPECT_EQ(static_cast<bool>(oActivity), oCase.bActivity) << "case " << iCase;
        EXPECT_EQ(static_cast<bool>(oManager), oCase.bManager) << "case " << iCase;
        EXPECT_EQ(static_cast<bool>(oIntent), oCase.bIntent) << "case " << iCase;
        EXPECT_EQ(bStarted, oCase.bStarted) << "case " << iCase;
    }
}

TEST_F(HeadlessServicesTest, AudioAndApplicationRecords) {
    IAudio* pAudio = CPlatform::audio();
    // Set before playing, because each play records the master volume of its moment.
    pAudio->setMasterVolume(0.0f);
    const int iClick = pAudio->play("sounds/press_button.wav", 0.8f, false);
    const int iLoop = pAudio->play("sounds/music.ogg", 1.0f, true);
    // An empty file name yields 0 instead of a playback number and leaves no record: the list
    // below holds two plays, not three.
    EXPECT_EQ(pAudio->play("", 1.0f, false), 0);
    EXPECT_NE(iClick, iLoop);
    pAudio->stop(iLoop);
    ASSERT_EQ(audio().plays().size(), 2u);
    EXPECT_FLOAT_EQ(audio().plays()[0].fMasterVolume, 0.0f);
    EXPECT_TRUE(audio().plays()[1].bLoop);
    // A master volume of 0 silences the click but does not stop it.
    EXPECT_TRUE(audio().isPlaying(iClick));
    EXPECT_FALSE(audio().isPlaying(iLoop));
    // The count goes by the bare sound name, without folder or extension.
    EXPECT_EQ(audio().playCount("press_button"), 1);

    IApplication* pApplication = CPlatform::application();
    // Tells a setting never made apart from one set to false.
    EXPECT_FALSE(application().keepScreenOnWasSet());
    pApplication->setKeepScreenOn(true);
    pApplication->setTargetFrameRate(60);
    pApplication->openURL("https://www.mellowforge.example/");
    pApplication->quit();
    EXPECT_TRUE(application().keepScreenOn());
    EXPECT_EQ(application().targetFrameRate(), 60);
    EXPECT_EQ(application().openedURLs(), (std::vector<std::string>{"https://www.mellowforge.example/"}));
    EXPECT_EQ(application().quitCount(), 1);
}

TEST_F(HeadlessServicesTest, LogIsCapturedInOrder) {
    CDebug::log("INTERNETAVAILABLE");
    CDebug::log("CallFromJS[{\"action\":\"game_ready\"}]");
    CDebug::log("INTERNETAVAILABLE");
    EXPECT_TRUE(logContains("CallFromJS["));
    EXPECT_FALSE(logContains("CallOnError["));
    EXPECT_EQ(log().countExact("INTERNETAVAILABLE"), 2);
    EXPECT_EQ(log().indexOf("INTERNETAVAILABLE", 1), 2);
    EXPECT_EQ(log().indexOf("ENDSPLASHSCREEN"), -1);
    EXPECT_EQ(logLines().size(), 3u);
}

TEST_F(HeadlessServicesTest, RecordsReadExactlyAfterBeingCleared) {
    // After a clear the next texts, shorter or longer than the ones before,
    // read exactly as given.
    const std::string szLong(300, 'x');
    // The lengths go up and down between rounds: the first log text has 300, 5 and 300 characters,
    // the URL 18, 58 and 98, and the script 318, 358 and 22. Remains of a longer text would show
    // after a shorter one.
    for (int iRound = 0; iRound < 3; ++iRound) {
        log().clear();
        webView().clearRecords();
        application().clearRecords();
        const std::string szURL = "https://a.example/" + std::string(static_cast<std::size_t>(40 * iRound), 'p');
        CDebug::log(iRound == 1 ? "short" : szLong);
        CDebug::log("CallFromJS[" + szURL + "]");
        CDebug::log(std::string_view(szURL).substr(8));
        webView().evaluateJS(iRound == 2 ? "unityToGameStartGame()" : szLong + szURL);
        application().openURL(szURL);

        EXPECT_EQ(logLines(), (std::vector<std::string>{iRound == 1 ? "short" : szLong, "CallFromJS[" + szURL + "]",
                                                        szURL.substr(8)}));
        EXPECT_EQ(webView().evaluatedScripts(),
                  (std::vector<std::string>{iRound == 2 ? "unityToGameStartGame()" : szLong + szURL}));
        EXPECT_EQ(application().openedURLs(), (std::vector<std::string>{szURL}));
    }
}

}  // namespace
