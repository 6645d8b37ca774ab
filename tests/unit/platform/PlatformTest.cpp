/*
 * Checks that the static CPlatform hands out just the services last installed. A test fills some
 * slots of a CPlatform::Services, installs it and reads back through the CPlatform getters or
 * writes through CDebug::log. Since the installed set is shared by the whole process, the fixture
 * uninstalls it after each test.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

class CRecordingLog : public IDebugLog {
public:
    void log(const std::string& szLine) override { aLines.push_back(szLine); }
    std::vector<std::string> aLines;
};

// Does nothing in its overrides; the factory test needs only a non-null view to be created.
class CNullWebView : public IWebView {
public:
    void init(TextCallback, TextCallback, TextCallback, TextCallback) override {}
    void setMargins(int, int, int, int) override {}
    void setVisibility(bool) override {}
    void loadURL(const std::string&) override {}
    void evaluateJS(const std::string&) override {}
};

class PlatformTest : public ::testing::Test {
protected:
    void TearDown() override { CPlatform::uninstall(); }
};

TEST_F(PlatformTest, UnfilledSlotsReadNull) {
    CRecordingLog oLog;
    CPlatform::Services oServices;
    oServices.pLog = &oLog;
    CPlatform::install(oServices);

    EXPECT_EQ(CPlatform::logger(), &oLog);
    EXPECT_EQ(CPlatform::device(), nullptr);
    EXPECT_EQ(CPlatform::application(), nullptr);
    EXPECT_EQ(CPlatform::audio(), nullptr);
    EXPECT_EQ(CPlatform::store(), nullptr);
    EXPECT_EQ(CPlatform::android(), nullptr);
    EXPECT_EQ(CPlatform::ads(), nullptr);
    EXPECT_EQ(CPlatform::gameServices(), nullptr);
    EXPECT_EQ(CPlatform::facebook(), nullptr);
    EXPECT_EQ(CPlatform::http(), nullptr);
    // With no factory set, the result is null; calling an empty std::function would throw instead.
    EXPECT_EQ(CPlatform::createWebView(), nullptr);
}

TEST_F(PlatformTest, CreatesWebViewsThroughTheFactory) {
    int iCreated = 0;
    CPlatform::Services oServices;
    // Counts its calls by reference, so the test can tell that the second createWebView(), after
    // uninstall, never reached it.
    oServices.fnCreateWebView = [&] {
        ++iCreated;
        return std::make_unique<CNullWebView>();
    };
    CPlatform::install(oServices);
    EXPECT_NE(CPlatform::createWebView(), nullptr);
    EXPECT_EQ(iCreated, 1);

    CPlatform::uninstall();
    EXPECT_EQ(CPlatform::createWebView(), nullptr);
    EXPECT_EQ(iCreated, 1);
}

TEST_F(PlatformTest, DebugLogGoesToTheInstalledLogOnly) {
    CDebug::log("before install");  // dropped, nothing to crash on

    CRecordingLog oFirst;
    CPlatform::Services oServices;
    oServices.pLog = &oFirst;
    CPlatform::install(oServices);
    CDebug::log("CallFromJS[{\"action\":\"x\"}]");
    const std::string szKept = "kept by the caller";
    CDebug::log(szKept);
    CDebug::log("");
    // A view reaches it as a whole line.
    const std::string_view szMessage = R"({"link":"https://a.example/"})";
    // Starts at the quote after the colon and takes 20 characters, the 18 of the address and both
    // quotes. The closing brace still follows in memory, so the logged line must end by the view's
    // length.
    CDebug::log(szMessage.substr(8, 20));

    CRecordingLog oSecond;
    oServices.pLog = &oSecond;
    CPlatform::install(oServices);  // replaces the earlier set
    CDebug::log("LOADDATA");

    CPlatform::uninstall();
    CDebug::log("after uninstall");

    EXPECT_EQ(oFirst.aLines,
              (std::vector<std::string>{"CallFromJS[{\"action\":\"x\"}]", szKept, "", "\"https://a.example/\""}));
    EXPECT_EQ(oSecond.aLines, (std::vector<std::string>{"LOADDATA"}));
}

}  // namespace
