// communicatorManager: field reading, the actions' page calls and effects, and
// the table of malformed messages.
#include "bridge/communicatorManager.h"

#include "ads/CAdVideoManager.h"
#include "bridge/CWebView.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "store/gameStateManager.h"
#include "support/ShellHarness.h"

#include <climits>

using Scripts = std::vector<std::string>;

class CProtocolTest : public CShellHarness {
protected:
    // The cases send page messages straight away, so the shell is started here, after the harness
    // has set itself up.
    void SetUp() override {
        CShellHarness::SetUp();
        startShell();
    }
};

TEST_F(CProtocolTest, ProgressParsesDecimalIntegersThatFitThirtyTwoBits) {
    // iValue is compared where bOk is true; for a refused text it is a filler.
    struct CCase {
        const char* szText;
        bool bOk;
        int iValue;
    };
    // The whole text must be one optional sign followed by digits. The limits are tried on both
    // sides: 2147483647 passes and 2147483648 does not. Leading zeros stay decimal, so 007 is 7.
    const CCase aCases[] = {
        {"0", true, 0},
        {"40", true, 40},
        {"-5", true, -5},
        {"+7", true, 7},
        {"007", true, 7},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"-2147483649", false, 0},
        {"", false, 0},
        {"4.5", false, 0},
        {"40%", false, 0},
        {" 40", false, 0},
        {"0x10", false, 0},
        {"+-1", false, 0},
        {"--1", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"1e3", false, 0},
    };
    for (const CCase& oCase : aCases) {
        // Differs from every expected value, so a parse that reports success without writing its
        // result fails the test.
        int iValue = 12345;
        EXPECT_EQ(communicatorManager::parseDecimalInt(oCase.szText, iValue), oCase.bOk) << oCase.szText;
        if (oCase.bOk) {
            EXPECT_EQ(iValue, oCase.iValue) << oCase.szText;
        }
    }
}

TEST_F(CProtocolTest, StrippedTextKeepsEscapesAndTakesAnyValueKind) {
    // A string's characters as written, escapes undecoded.
    page(R"({"action":"trace","message":"say \"hi\"\n\u00e9"})");
    // The expected entry holds the backslashes themselves: the message is cut out of its quotes
    // and not decoded.
    EXPECT_EQ(log().countExact(R"(say \"hi\"\n\u00e9)"), 1) << logText();
    // Any value loses its first and last character: a number sent as a number...
    page(R"({"action":"trace","message":12345})");
    // The digits 12345 lose the 1 and the 5, just as a string loses its two quotes.
    EXPECT_EQ(log().countExact("234"), 1);
    // ...an object keeps its inside.
    page(R"({"action":"javascript_error","message":{"a":1}})");
    EXPECT_EQ(log().countExact(R"("a":1)"), 1);
    // ...as the JSON writer prints it: an object or array loses the blanks
    // between its tokens, a string inside keeps its own.
    page("{\"action\":\"trace\",\"message\":{ \"b\" : [1,\n 2.50], \"c\": \"x  y\" }}");
    // The number stays 2.50 and does not become 2.5, so numbers are kept as text too.
    EXPECT_EQ(log().countExact(R"("b":[1,2.50],"c":"x  y")"), 1) << logText();
    // The action is read the same way and compared exactly.
    const std::size_t iMark = scriptMark();
    // The capitals make this an unknown action, which runs no script. The next message has the
    // right spelling with its fields in another order, and gives the single script expected.
    page(R"({"action":"Game_Init","params":{"orientation":"portrait","gamename":"x"}})");
    page(R"({"params":{"orientation":"portrait","gamename":"x"},"action":"game_init"})");
    EXPECT_EQ(scriptsSince(iMark), Scripts{"unityToGameStartPreloader()"});
}

TEST_F(CProtocolTest, SaveAndLoadRoundTripsReachThePageUnchanged) {
    struct CCase {
        const char* szData;
    };
    // Brackets, commas and escaped quotes inside strings are included, because a reader that cut
    // at the first such character would return a shortened save.
    const CCase aCases[] = {
        {R"("a string")"},
        {R"({"name":"a,b","list":["[",{"}":"]"}],"q":"\"quoted\""})"},
        {R"([1,2,[3,{"x":[]}]])"},
        {"42"},
        {"-3.5e2"},
        {"true"},
        {"7"},
    };
    for (const CCase& oCase : aCases) {
        SCOPED_TRACE(oCase.szData);
        page(std::string(R"({"action":"set_save_data","key":"tower","data":)") + oCase.szData + "}");
        // Stored as sent: a string keeps its quotes inside the record's element.
        const std::string szRecord = store().get("tower").value_or("");
        // The data sits between a fixed pair of quotes with nothing escaped: 42 ends the record as
        // "gamedata":["42"]}, and a string brings its own quotes as well, giving [""a string""].
        const std::string szTail = std::string(R"("gamedata":[")") + oCase.szData + "\"]}";
        ASSERT_GE(szRecord.size(), szTail.size());
        // The end of the record is compared, so what stands before the gamedata field does not
        // matter here.
        EXPECT_EQ(szRecord.substr(szRecord.size() - szTail.size()), szTail);
        const std::size_t iMark = scriptMark();
        page(R"({"action":"get_save_data","key":"tower","callback":"window.onSave"})");
        // The data and the callback go into the call as script text, without added quotes: 42
        // gives unityToGameReceiveSaveData(42,window.onSave).
        EXPECT_EQ(scriptsSince(iMark),
                  Scripts{std::string("unityToGameReceiveSaveData(") + oCase.szData + ",window.onSave)"});
    }
    EXPECT_EQ(log().count(communicatorManager::IGNORED_PREFIX), 0) << logText();
}

// JSON.stringify writes a text cut inside an emoji with a lone surrogate
// escape, and JSON.parse reads it back: such a save is the page's to keep.
TEST_F(CProtocolTest, SaveDataWithLoneSurrogateEscapesIsStoredAndLoadedBackAsSent) {
    // Half a surrogate pair has no valid UTF-8 form, so decoding these escapes would lose or
    // reject them. The last entry of the third text is an escaped backslash followed by plain
    // letters, which must not be taken for a surrogate. Hex digits in capitals keep their case.
    const char* aData[] = {
        R"({"name":"Ann \ud83d","best":12})",             // a high half alone
        R"(["\udc00","x\ud83dy","\ud83d\ud83d\ude00"])",  // a low half alone, a high before a pair
        R"({"\ud800":{"k":"\uDBFF"},"pair":"\ud83d\ude00","not":"\\ud83d"})",
        R"("\ud83d")",
    };
    for (const char* szData : aData) {
        SCOPED_TRACE(szData);
        page(std::string(R"({"action":"set_save_data","key":"tower","data":)") + szData + "}");
        const std::string szRecord = store().get("tower").value_or("");
        const std::string szTail = std::string(R"("gamedata":[")") + szData + "\"]}";
        ASSERT_GE(szRecord.size(), szTail.size());
        // The record must hold the same six characters for each escape as were sent, neither
        // decoded nor replaced.
        EXPECT_EQ(szRecord.substr(szRecord.size() - szTail.size()), szTail);
        const std::size_t iMark = scriptMark();
        page(R"({"action":"get_save_data","key":"tower","callback":"cb"})");
        EXPECT_EQ(scriptsSince(iMark), Scripts{std::string("unityToGameReceiveSaveData(") + szData + ",cb)"});
    }
    EXPECT_EQ(log().count(communicatorManager::IGNORED_PREFIX), 0) << logText();
}

TEST_F(CProtocolTest, SaveDataIsKeptCompactWithItsStringsAsWritten) {
    struct CCase {
        const char* szWritten;
        const char* szKept;
    };
    // Blanks between tokens go and those inside strings stay. In the third text a string ends in
    // an escaped backslash, so its closing quote must not be read as escaped; that text is already
    // compact and comes out as it went in.
    const CCase aCases[] = {
        {R"({ "score": 10, "name": "a b" })", R"({"score":10,"name":"a b"})"},
        {"[\n  1,\n  2.50\n]", "[1,2.50]"},
        {R"({"t":"\" { \n\t ","u":"\\"})", R"({"t":"\" { \n\t ","u":"\\"})"},
        {R"(  "x"  )", R"("x")"},
    };
    for (const CCase& oCase : aCases) {
        SCOPED_TRACE(oCase.szWritten);
        const std::size_t iLog = logMark();
        page(std::string(R"({"action":"set_save_data","key":"tower","data":)") + oCase.szWritten + "}");
        // Guards the indexing below. The save's marker is at iLog + 1 and the data as kept at iLog
        // + 2.
        ASSERT_GE(logLines().size(), iLog + 3);
        EXPECT_EQ(logLines()[iLog + 2], oCase.szKept);
        const std::size_t iMark = scriptMark();
        page(R"({"action":"get_save_data","key":"tower","callback":"cb"})");
        EXPECT_EQ(scriptsSince(iMark), Scripts{std::string("unityToGameReceiveSaveData(") + oCase.szKept + ",cb)"});
    }
}

TEST_F(CProtocolTest, SaveAndLoadLogTheirMarkersAndAMissingSaveIsFalse) {
    std::size_t iLog = logMark();
    page(R"({"action":"set_save_data","key":"k","data":{"v":1}})");
    ASSERT_GE(logLines().size(), iLog + 3);
    EXPECT_EQ(logLines()[iLog + 1], "SAVEDATA");
    // The logged data is the value alone, without the key or the record built around it.
    EXPECT_EQ(logLines()[iLog + 2], R"({"v":1})");

    iLog = logMark();
    const std::size_t iMark = scriptMark();
    page(R"({"action":"get_save_data","key":"missing","callback":"cb"})");
    // A key with no save still answers the page, with a bare false in place of the data, so the
    // page's callback is not left waiting.
    EXPECT_EQ(scriptsSince(iMark), Scripts{"unityToGameReceiveSaveData(false,cb)"});
    ASSERT_GE(logLines().size(), iLog + 2);
    EXPECT_EQ(logLines()[iLog + 1], "LOADDATA");
}

TEST_F(CProtocolTest, RewardedAdAnswersThePageWithTheResultAndTheCallbackText) {
    // Short texts are held in place by the answer, longer ones as a string:
    // both sides of that limit (15 bytes), and an empty one.
    const std::string aCallbacks[] = {"game.onReward", "cb.fifteen.1234", "cb.sixteen.12345",
                                      "window.game.rewards.onRewardedVideoEnded", ""};
    // The play count adds up over the loop, so each message must raise it by exactly one.
    int iPlays = 0;
    for (const std::string& szCallback : aCallbacks) {
        const std::size_t iMark = scriptMark();
        page(R"({"action":"show_rewarded_ad","callback":")" + szCallback + R"("})");
        ASSERT_TRUE(CAdVideoManager::s_oAdVideoManager);
        EXPECT_EQ(CAdVideoManager::s_oAdVideoManager->playCount(), ++iPlays);
        // No rewarded video is loaded: the flow answers "not earned" at once.
        EXPECT_EQ(log().countExact("CALLBACK OF THE END OF THE GAME WITH RESULT:False AND CALLBACK:" + szCallback), 1)
            << szCallback;
        // The result is False in the log and false in the script. An empty callback leaves its
        // place empty: unityToGameRewardedEnded(false,).
        EXPECT_EQ(scriptsSince(iMark), Scripts{"unityToGameRewardedEnded(false," + szCallback + ")"}) << szCallback;
    }
}

TEST_F(CProtocolTest, InterlevelAdAsksForAnInterstitial) {
    page(R"({"action":"show_interlevel_ad"})");
    EXPECT_EQ(interstitialRequests(), 1);
}

TEST_F(CProtocolTest, LinksOpenOnlyThroughThePlatform) {
    const std::size_t iLog = logMark();
    page(R"({"action":"openlink","link":"https://example.test/a?b=1&c=\"x\""})");
    // The address is passed on with its escapes as written, so the backslashes before the inner
    // quotes are still there.
    EXPECT_EQ(application().openedURLs(), std::vector<std::string>{R"(https://example.test/a?b=1&c=\"x\")"});
    ASSERT_GE(logLines().size(), iLog + 3);
    // The link is logged twice, first with its outer quotes and then as it is opened.
    EXPECT_EQ(logLines()[iLog + 1], R"("https://example.test/a?b=1&c=\"x\"")");
    EXPECT_EQ(logLines()[iLog + 2], R"(https://example.test/a?b=1&c=\"x\")");

    page(R"({"action":"mellowforgelink"})");
    // This action carries no link: the address comes from the settings, and back() picks the
    // latest one opened.
    EXPECT_EQ(application().openedURLs().back(), settings::MAKER_SITE_LINK);
}

TEST_F(CProtocolTest, MatchAndSessionEventsOnlyLog) {
    const std::size_t iMark = scriptMark();
    page(R"({"action":"start_match","level":"1"})");
    page(R"({"action":"end_match","level":"1"})");
    page(R"({"action":"restart_match","level":"2"})");
    page(R"({"action":"send_score","score":"900"})");
    page(R"({"action":"start_session"})");
    page(R"({"action":"end_session"})");
    page(R"({"action":"preloading_homepage"})");
    page(R"({"action":"no_such_action","x":1})");
    // The labels are matched as whole entries, so the level or score sent is not part of them.
    for (const char* szLine : {"end_match:", "restart_match:", "send_score:", "start_session", "end_session"})
        EXPECT_EQ(log().countExact(szLine), 1) << szLine;
    EXPECT_EQ(scriptsSince(iMark), Scripts{});
    // The unknown action above adds no error line either; it is passed over in silence.
    EXPECT_EQ(log().count(communicatorManager::IGNORED_PREFIX), 0);
    EXPECT_EQ(mainState(), settings::STATE_SPLASH);
}

TEST_F(CProtocolTest, ButtonActionsShowAndHideTheirButtons) {
    ASSERT_TRUE(CInterface::s_oInterface);
    // The first text is the middle of the action's name, the second the button it controls. They
    // do not always match: config drives but_menu and help drives but_help_icon.
    const std::pair<const char*, const char*> aButtons[] = {{"exit", "but_exit"},
                                                            {"help", "but_help_icon"},
                                                            {"restart", "but_restart"},
                                                            {"config", "but_menu"},
                                                            {"pause", "but_pause"}};
    for (const auto& [szAction, szButton] : aButtons) {
        SCOPED_TRACE(szButton);
        // Shown before it is hidden, so the second check proves a change and not just the starting
        // state.
        page(std::string(R"({"action":"show_)") + szAction + R"(_but"})");
        EXPECT_TRUE(CInterface::s_oInterface->isButtonShown(szButton));
        page(std::string(R"({"action":"hide_)") + szAction + R"(_but"})");
        EXPECT_FALSE(CInterface::s_oInterface->isButtonShown(szButton));
    }
}

TEST_F(CProtocolTest, PageCallTextsOfTheOtherParts) {
    // The flag means sound on, so false gives the mute call; in callFocus false likewise gives the
    // pause call.
    EXPECT_EQ(communicatorManager::callAudio(false), "unityToGameMute()");
    EXPECT_EQ(communicatorManager::callAudio(true), "unityToGameUnmute()");
    EXPECT_EQ(communicatorManager::callOnClickExit(), "unityToGameOnClickExit()");
    EXPECT_EQ(communicatorManager::callOnClickHelp(), "unityToGameOnClickHelp()");
    EXPECT_EQ(communicatorManager::callOnClickRestart(), "unityToGameOnClickRestart()");
    EXPECT_EQ(communicatorManager::callOnClickConfig(), "unityToGameOnClickConfig()");
    EXPECT_EQ(communicatorManager::callOnClickPause(), "unityToGameOnClickPause()");
    EXPECT_EQ(communicatorManager::callFocus(false), "unityToGamePause()");
    EXPECT_EQ(communicatorManager::callFocus(true), "unityToGameResume()");
    // The callback is inserted without quotes, so the page receives what f names and not the text
    // "f".
    EXPECT_EQ(communicatorManager::callRewardedEnded(true, "f"), "unityToGameRewardedEnded(true,f)");
}

// --- Malformed messages: at most one error line, nothing changed ------------------------------

struct CBadCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters and
    // digits.
    const char* szName;
    // Given to page() exactly as it stands, so it need not be valid JSON.
    std::string szMessage;
    int iErrorLines;  // 1, or 0 where the message is simply not for this shell
};

// Test listings name the case (the default prints the struct's bytes).
static void PrintTo(const CBadCase& oCase, std::ostream* pOut) { *pOut << oCase.szName; }

// The parameter interface is added separately because the harness is already the test base. This
// suite does not use CProtocolTest, so its test starts the shell itself.
class CMalformedMessageTest : public CShellHarness, public ::testing::WithParamInterface<CBadCase> {};

TEST_P(CMalformedMessageTest, IsIgnoredWithAtMostOneErrorLine) {
    startShell();
    // Leaves the splash state and fills the lists, the save and the current game with known
    // values, so a bad message that takes effect in part has something visible to change.
    mainCtl()->changeState(settings::STATE_MENU);
    gameStateManager::toggleFavourite("moss");
    gameStateManager::insertInRecentlyPlayed("tide");
    page(R"({"action":"set_save_data","key":"tower","data":"kept"})");
    page(R"({"action":"game_init","params":{"orientation":"portrait","gamename":"before"}})");

    // The marks follow the preparation, whose own messages also write log lines and scripts.
    const std::size_t iLog = logMark();
    const std::size_t iScripts = scriptMark();
    const std::size_t iOps = webView().operations().size();
    // A copy, so that a request made by the message shows up as a difference from the list read
    // later.
    const std::vector<int> aRequests = device().orientationRequests();

    page(GetParam().szMessage);

    // The count must match exactly: a second error line for one message fails, and so does any
    // line for an action that is merely unknown.
    EXPECT_EQ(countLogSince(iLog, communicatorManager::IGNORED_PREFIX), GetParam().iErrorLines) << logText();
    // The mark stands where it did, so the message ran no script on the page.
    EXPECT_EQ(scriptMark(), iScripts);
    EXPECT_EQ(webView().operations().size(), iOps);
    EXPECT_EQ(mainState(), settings::STATE_MENU);
    EXPECT_EQ(mainCtl()->preloader(), nullptr);
    EXPECT_EQ(countObjects("PreloaderGame"), 0);
    // Several init cases carry the valid name "x" beside a missing or short orientation. The old
    // name proves that all fields are checked before one is stored.
    EXPECT_EQ(communicatorManager::s_szCurGameName, "before");
    EXPECT_EQ(communicatorManager::s_szGameOrientation, "portrait");
    EXPECT_EQ(device().orientationRequests(), aRequests);
    EXPECT_TRUE(application().openedURLs().empty());
    EXPECT_EQ(interstitialRequests(), 0);
    EXPECT_EQ(CAdVideoManager::s_oAdVideoManager->playCount(), 0);
    // A save sent under the key "preferred" is refused, so this list still holds the entry toggled
    // above.
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["moss"]})");
    EXPECT_EQ(gameStateManager::getRecentlyPlayedList(), R"({"recentlyplayed":["tide"]})");
    // The refused saves aimed at this key leave the old data in place, with the quotes it was sent
    // in.
    EXPECT_EQ(gameStateManager::loadGame("tower"), R"("kept")");
    // Neither marker appears, so a refused save or load stops before its first log line. Counts
    // cannot be negative, so a sum of 0 means both are 0.
    EXPECT_EQ(countLogSince(iLog, "SAVEDATA") + countLogSince(iLog, "LOADDATA"), 0);
}

// The whole message must parse before its action counts, so a broken value in an unused field is
// an error. Reading a field strips its first and last character: a bare 1 is too short, 40 leaves
// an empty text that is no integer, and {"a":"b"} leaves quotes that would break the list of
// games. The action ["game_ready"] keeps its inner quotes, matches no name and is passed over
// without an error line.
INSTANTIATE_TEST_SUITE_P(
    Messages, CMalformedMessageTest,
    ::testing::Values(
        CBadCase{"Empty", "", 1}, CBadCase{"NotJson", "game_ready", 1}, CBadCase{"Array", R"(["game_ready"])", 1},
        CBadCase{"String", R"("game_ready")", 1}, CBadCase{"Truncated", R"({"action":"game_ready")", 1},
        CBadCase{"BrokenValueElsewhere", R"({"action":"game_selected","game":"x","junk":tru})", 1},
        CBadCase{"TrailingText", R"({"action":"game_ready"} x)", 1}, CBadCase{"NoAction", R"({"game":"tower"})", 1},
        CBadCase{"ActionTooShort", R"({"action":1})", 1},
        CBadCase{"UnknownAction", R"({"action":"launch_rockets"})", 0},
        CBadCase{"ActionNotExact", R"({"action":"GAME_READY"})", 0},
        CBadCase{"GameMissing", R"({"action":"game_selected"})", 1},
        CBadCase{"GameTooShort", R"({"action":"game_selected","game":5})", 1},
        CBadCase{"GameBreaksTheList", R"({"action":"game_selected","game":{"a":"b"}})", 1},
        CBadCase{"InitWithoutParams", R"({"action":"game_init","orientation":"portrait","gamename":"x"})", 1},
        CBadCase{"InitParamsNotObject", R"({"action":"game_init","params":"portrait"})", 1},
        CBadCase{"InitWithoutGamename", R"({"action":"game_init","params":{"orientation":"portrait"}})", 1},
        CBadCase{"InitWithoutOrientation", R"({"action":"game_init","params":{"gamename":"x"}})", 1},
        CBadCase{"InitShortOrientation", R"({"action":"game_init","params":{"orientation":1,"gamename":"x"}})", 1},
        CBadCase{"ProgressMissing", R"({"action":"update_preloader"})", 1},
        CBadCase{"ProgressAsNumber", R"({"action":"update_preloader","progress":40})", 1},
        CBadCase{"ProgressNotInteger", R"({"action":"update_preloader","progress":"4.5"})", 1},
        CBadCase{"ProgressTooLarge", R"({"action":"update_preloader","progress":"99999999999"})", 1},
        CBadCase{"ProgressEmpty", R"({"action":"update_preloader","progress":""})", 1},
        CBadCase{"RewardedWithoutCallback", R"({"action":"show_rewarded_ad"})", 1},
        CBadCase{"LoadWithoutCallback", R"({"action":"get_save_data","key":"tower"})", 1},
        CBadCase{"LoadWithoutKey", R"({"action":"get_save_data","callback":"cb"})", 1},
        CBadCase{"LoadShortCallback", R"({"action":"get_save_data","key":"tower","callback":1})", 1},
        CBadCase{"SaveWithoutData", R"({"action":"set_save_data","key":"tower"})", 1},
        CBadCase{"SaveWithoutKey", R"({"action":"set_save_data","data":"x"})", 1},
        CBadCase{"SaveDataNotJson", R"({"action":"set_save_data","key":"tower","data":{"a":tru}})", 1},
        CBadCase{"ActionNotAString", R"({"action":["game_ready"]})", 0},
        CBadCase{"SaveUnderFavourites", R"({"action":"set_save_data","key":"preferred","data":[]})", 1},
        CBadCase{"SaveUnderRecentlyPlayed", R"({"action":"set_save_data","key":"recentlyplayed","data":"x"})", 1},
        CBadCase{"LinkMissing", R"({"action":"openlink"})", 1},
        CBadCase{"LinkTooShort", R"({"action":"openlink","link":7})", 1},
        CBadCase{"EndMatchWithoutLevel", R"({"action":"end_match"})", 1},
        CBadCase{"ScoreWithoutScore", R"({"action":"send_score"})", 1},
        CBadCase{"TraceWithoutMessage", R"({"action":"trace"})", 1}),
    [](const auto& oInfo) { return std::string(oInfo.param.szName); });
