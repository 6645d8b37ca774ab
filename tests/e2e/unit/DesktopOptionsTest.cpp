/*
 * Checks how a list of command-line arguments becomes a CDesktopOptions value, and which arguments
 * are refused with which message. The cases go through a small local helper that returns an empty
 * optional on refusal and hands out the error text when asked for it. Accepted input is checked
 * field by field; refused input is checked by looking for a piece of the message. The tests share
 * no state, so each can run alone and in any order.
 */
#include "platform/desktop/DesktopOptions.h"

#include <gtest/gtest.h>

namespace {
// Takes the arguments alone, without a program name in front: an empty list stands for a start
// without options and yields the defaults.
std::optional<CDesktopOptions> parse(std::vector<std::string> aArgs, std::string* pError = nullptr) {
    std::string szError;
    auto o = CDesktopOptions::parse(aArgs, szError);
    // Copied on success as well as on failure, so whatever the caller's string held before is
    // overwritten.
    if (pError) *pError = szError;
    return o;
}
}  // namespace

TEST(DesktopOptions, DefaultsDescribeTheReferencePhone) {
    auto o = parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->iScreenWidth, 1080);
    EXPECT_EQ(o->iScreenHeight, 1920);
    EXPECT_EQ(o->fDpi, 480.0f);
    EXPECT_EQ(o->szLanguage, "English");
    EXPECT_FALSE(o->bOffline);
    EXPECT_FALSE(o->bControl);
    EXPECT_EQ(o->eAds, EAdsMode::Fill);
    EXPECT_TRUE(o->aInstalled.empty());
}

TEST(DesktopOptions, EveryOptionInBothSpellings) {
    // Options with a value appear both as two arguments ("--dpi" style with the value next) and as
    // one joined by "=", while --offline and --control stand alone. Mixing them in one list also
    // shows that each option consumes just its own value.
    auto o = parse({"--screen", "720x1280", "--dpi=320", "--lang", "Italian", "--offline", "--app-version", "2.5",
                    "--installed=com.a.b,,com.c.d", "--ads", "noreward", "--site", "/s", "--data-dir=/d", "--control",
                    "--log", "/l.txt"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->iScreenWidth, 720);
    EXPECT_EQ(o->iScreenHeight, 1280);
    EXPECT_EQ(o->fDpi, 320.0f);
    EXPECT_EQ(o->szLanguage, "Italian");
    EXPECT_TRUE(o->bOffline);
    EXPECT_EQ(o->szAppVersion, "2.5");
    // The given "com.a.b,,com.c.d" has an empty name between its two commas; it is dropped and
    // does not become a third package.
    EXPECT_EQ(o->aInstalled, (std::vector<std::string>{"com.a.b", "com.c.d"}));
    EXPECT_EQ(o->eAds, EAdsMode::NoReward);
    EXPECT_EQ(o->szSiteDir, "/s");
    EXPECT_EQ(o->szDataDir, "/d");
    EXPECT_TRUE(o->bControl);
    EXPECT_EQ(o->szLogFile, "/l.txt");
}

TEST(DesktopOptions, AdsModesByName) {
    // The table is used in both directions: the name must parse to the mode, and adsModeName must
    // give the same name back.
    const std::pair<const char*, EAdsMode> aCases[] = {{"fill", EAdsMode::Fill},
                                                       {"nofill", EAdsMode::NoFill},
                                                       {"noreward", EAdsMode::NoReward},
                                                       {"failshow", EAdsMode::FailShow}};
    for (const auto& [szName, eMode] : aCases) {
        auto o = parse({"--ads", szName});
        ASSERT_TRUE(o) << szName;
        EXPECT_EQ(o->eAds, eMode);
        // Compares the characters; a plain equality check on two C strings would compare their
        // addresses.
        EXPECT_STREQ(CDesktopOptions::adsModeName(eMode), szName);
    }
}

TEST(DesktopOptions, AccelerationModesByName) {
    // Without the option the mode is Auto, the same as with an explicit "auto".
    EXPECT_EQ(parse({})->eAcceleration, EAcceleration::Auto);
    const std::pair<const char*, EAcceleration> aCases[] = {
        {"auto", EAcceleration::Auto}, {"on", EAcceleration::On}, {"off", EAcceleration::Off}};
    for (const auto& [szName, eMode] : aCases) {
        auto o = parse({"--acceleration", szName});
        ASSERT_TRUE(o) << szName;
        EXPECT_EQ(o->eAcceleration, eMode) << szName;
    }
}

TEST(DesktopOptions, BadInputIsRefusedWithTheReason) {
    // Each case pairs the arguments with a piece of the message they must cause. In the WxH form
    // "0x100" means a width of 0, so a zero size is refused like a missing or a third number.
    const std::pair<std::vector<std::string>, const char*> aCases[] = {
        {{"--screen", "1080"}, "--screen"},
        {{"--screen", "0x100"}, "--screen"},
        {{"--screen", "10x20x30"}, "--screen"},
        {{"--screen", "99999x100"}, "--screen"},
        {{"--dpi", "4.5"}, "--dpi"},
        {{"--dpi", "-3"}, "--dpi"},
        {{"--ads", "always"}, "--ads"},
        {{"--acceleration", "gpu"}, "--acceleration wants auto, on or off"},
        {{"--lang", ""}, "--lang"},
        {{"--site"}, "--site needs a value: DIR"},
        // A value never swallows the next option.
        {{"--site", "--control"}, "--site needs a value: DIR, not the option --control"},
        {{"--log", "--perf", "x"}, "--log needs a value: FILE"},
        {{"--lang", "Klingon"}, "English, Italian, "},
        {{"--version=2"}, "takes no value"},
        {{"--offline=yes"}, "takes no value"},
        {{"--screenx", "1x1"}, "unknown option"},
        {{"extra"}, "unknown option"},
    };
    for (const auto& [aArgs, szReason] : aCases) {
        std::string szError;
        // The first argument labels a failure; reading it needs every list in the table to hold at
        // least one argument.
        EXPECT_FALSE(parse(aArgs, &szError)) << aArgs[0];
        EXPECT_NE(szError.find(szReason), std::string::npos) << szError;
    }
}

TEST(DesktopOptions, PerformanceMeterOnlyWhenAskedFor) {
    std::string szError;
    EXPECT_FALSE(parse({})->bPerf);
    EXPECT_TRUE(parse({"--perf"})->bPerf);
    // An option without a value refuses the "=" form outright, even for a value such as 1 that
    // could be read as "on".
    EXPECT_FALSE(parse({"--perf=1"}, &szError));
    EXPECT_NE(szError.find("takes no value"), std::string::npos) << szError;
}

TEST(DesktopOptions, LanguagesAreTheDevicesInAnyLetterCase) {
    // On the left what is typed, on the right what is stored: "GERMAN" matches without regard to
    // case, but the option keeps the listed spelling "German".
    const std::pair<const char*, const char*> aCases[] = {
        {"Italian", "Italian"}, {"italian", "Italian"}, {"GERMAN", "German"}, {"English", "English"}};
    for (const auto& [szGiven, szLanguage] : aCases) {
        auto o = parse({"--lang", szGiven});
        ASSERT_TRUE(o) << szGiven;
        EXPECT_EQ(o->szLanguage, szLanguage);
    }
}

TEST(DesktopOptions, VersionAsksForTheSimulatorsOwnAndAValueThatLooksLikeAnOptionNeedsTheEqualsForm) {
    auto o = parse({"--version"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->bVersion);
    EXPECT_TRUE(o->szAppVersion.empty()) << "the app version is --app-version's";
    EXPECT_FALSE(parse({})->bVersion);
    EXPECT_NE(CDesktopOptions::versionText().find(ZUNA_TEST_PROJECT_VERSION), std::string::npos);

    // As two arguments this value would be refused, since one that starts like an option is not
    // taken as a value. Joined by "=" it is part of the same argument, so it is accepted as it
    // stands.
    o = parse({"--site=--odd-folder"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->szSiteDir, "--odd-folder");
}

TEST(DesktopOptions, UsageListsEveryOption) {
    const std::string szUsage = CDesktopOptions::usage();
    // The list is kept by hand, placeholders included: a new option is covered only once it is
    // added here, and a renamed placeholder fails the test.
    for (const char* sz : {"--screen WxH", "--dpi N", "--lang NAME", "--offline", "--version", "--app-version TEXT",
                           "--installed P,Q", "--ads MODE", "--acceleration MODE", "--site DIR", "--data-dir DIR",
                           "--control", "--log FILE", "--perf", "--help"})
        EXPECT_NE(szUsage.find(sz), std::string::npos) << sz;
}

TEST(DesktopOptions, ServiceFailureModes) {
    // Modes are separated by commas and add up: the two "refuse:" entries collect into one list in
    // the given order, "fail:name" goes to another, the empty entry is skipped and "faillogin"
    // sets a flag.
    auto o = parse({"--facebook", "refuse:email,fail:name,,refuse:user_friends,faillogin", "--playgames=failsignin"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->oFacebook.aRefused, (std::vector<std::string>{"email", "user_friends"}));
    EXPECT_EQ(o->oFacebook.aFailedFields, std::vector<std::string>{"name"});
    // True here means that the login is to fail, not that it is available; "ok" below leaves it
    // false.
    EXPECT_TRUE(o->oFacebook.bLogin);
    EXPECT_TRUE(o->oPlayGames.bSignIn);
    EXPECT_FALSE(o->oPlayGames.bAchievements);

    auto oNone = parse({"--facebook", "ok", "--playgames", "ok"});
    ASSERT_TRUE(oNone);
    EXPECT_TRUE(oNone->oFacebook.aRefused.empty() && oNone->oFacebook.aFailedFields.empty());
    EXPECT_FALSE(oNone->oFacebook.bLogin || oNone->oPlayGames.bSignIn || oNone->oPlayGames.bAchievements);

    // Neither a mode without its name, an unknown mode nor one of the other service is accepted,
    // and "ok,fail" shows that one bad entry refuses the whole list.
    for (const std::vector<std::string>& aArgs : std::vector<std::vector<std::string>>{{"--facebook", "refuse"},
                                                                                       {"--facebook", "refuse:"},
                                                                                       {"--facebook", "deny:email"},
                                                                                       {"--playgames", "failreport"},
                                                                                       {"--playgames", "ok,fail"}}) {
        std::string szError;
        EXPECT_FALSE(parse(aArgs, &szError)) << aArgs[1];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the message must begin with the option's name.
        EXPECT_EQ(szError.rfind(aArgs[0] + ": the modes are", 0), 0u) << szError;
    }
}
