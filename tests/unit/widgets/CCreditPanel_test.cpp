// The credits panel: template contract, the localised upper-case title, our
// own content, and closing.
#include "widgets/CCreditPanel.h"
#include "core/CLang.h"
#include "support/PanelsTest.h"
#include "widgets/CGfxButton.h"

#include <gtest/gtest.h>

namespace {

// Opens the credits panel from its prefab and checks its title in two languages, the texts of its
// content area and what its close button does. `open` returns the panel component and fills a Ref
// with the root object; that Ref turns false once the object is destroyed, which is how closing is
// observed.
class CCreditPanelTest : public CPanelsTest {};

TEST_F(CCreditPanelTest, TitleIsTheCreditsWordInUpperCase) {
    struct Case {
        const char* szLang;
        const char* szTitle;
    };
    for (const Case& c : {Case{"english", "CREDITS"}, Case{"italian", "CREDITI"}}) {
        SCOPED_TRACE(c.szLang);
        CLang::setLanguage(c.szLang);
        Ref<CGameObject> oPanel;
        CCreditPanel* pPanel = open<CCreditPanel>("prefab/credits_panel", &oPanel);
        ASSERT_NE(pPanel, nullptr);
        advanceFrames(1);
        EXPECT_EQ(oPanel->name(), "CreditsPanel");
        ASSERT_NE(pPanel->titleText(), nullptr);
        EXPECT_EQ(pPanel->titleText()->text(), c.szTitle);
        ASSERT_NE(pPanel->exitButton(), nullptr);
        EXPECT_EQ(pPanel->exitButton(), oPanel->findPath("general_panel/Header/Exit"));
        EXPECT_NE(pPanel->exitButton()->getComponent<CGfxButton>(), nullptr);
        // Removes this panel and runs a frame, so the Italian pass does not start with the English
        // panel still open.
        CGameObject::destroy(oPanel);
        advanceFrames(1);
    }
}

TEST_F(CCreditPanelTest, ContentNamesTheProductTheSoftwareAndTheFonts) {
    Ref<CGameObject> oPanel;
    ASSERT_NE(open<CCreditPanel>("prefab/credits_panel", &oPanel), nullptr);
    std::string szAll;
    const CGameObject* pContent = oPanel->findPath("general_panel/Content");
    ASSERT_NE(pContent, nullptr);
    // Reads the direct children and skips those without a text. The line break keeps two
    // neighbouring texts from forming a match together.
    for (const auto& pLine : pContent->children())
        if (const auto* pText = pLine->getComponent<CText>()) szAll += pText->text() + "\n";
    for (const char* szPart : {"Zuna Games", "GTK", "WebKitGTK", "SQLite", "simdjson", "libcurl", "GStreamer",
                               "Comfortaa", "Cherry Bomb One", "SIL Open Font License 1.1"})
        EXPECT_NE(szAll.find(szPart), std::string::npos) << szPart << " missing from:\n" << szAll;
}

TEST_F(CCreditPanelTest, CloseButtonRemovesOnlyTheCreditsAndLeavesThePage) {
    // The page is hidden first and the records cleared after, so this call is not in the history
    // checked at the end.
    webView().setVisibility(false);
    webView().clearRecords();
    Ref<CGameObject> oPanel;
    CCreditPanel* pPanel = open<CCreditPanel>("prefab/credits_panel", &oPanel);
    ASSERT_NE(pPanel, nullptr);
    advanceFrames(1);
    tapObject(pPanel->exitButton());
    EXPECT_FALSE(oPanel);
    EXPECT_TRUE(webView().visibilityHistory().empty());
}

}  // namespace
