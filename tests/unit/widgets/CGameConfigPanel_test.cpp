// The in-game options panel: template contract, set-up from the audio flag
// and the current game, audio, the favourite toggle, disabled on the home page.
#include "widgets/CGameConfigPanel.h"
#include "bridge/communicatorManager.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "store/gameStateManager.h"
#include "support/PanelsTest.h"
#include "widgets/CGfxButton.h"
#include "widgets/CToggle.h"

#include <gtest/gtest.h>

namespace {

const char* const TEMPLATES[] = {"prefab/GameConfigPanel", "prefab/GameConfigPanelLandscape"};

class CGameConfigPanelTest : public CPanelsTest {
protected:
    // The base set-up runs first, then the main object starts in the game state. The name "tetra"
    // is the key under which the favourite tests add and look up the game.
    void SetUp() override {
        CPanelsTest::SetUp();
        _pMain = startMain(settings::STATE_GAME);
        communicatorManager::s_szCurGameName = "tetra";
    }
    // Hides the page, as it is while a panel covers it, opens the panel and runs its first frame.
    // The records are cleared last, so a test sees only the scripts and visibility changes that it
    // causes itself.
    CGameConfigPanel* openPanel(const char* szTemplate) {
        webView().setVisibility(false);
        CGameConfigPanel* pPanel = open<CGameConfigPanel>(szTemplate, &_oPanel);
        advanceFrames(1);
        webView().clearRecords();
        return pPanel;
    }
    // A null object gives a null toggle, so a child that was not found shows up as a failed
    // expectation.
    static CToggle* toggleOf(CGameObject* pObject) { return pObject ? pObject->getComponent<CToggle>() : nullptr; }

    CMain* _pMain = nullptr;
    // Root of the open panel; turns false when the panel is destroyed.
    Ref<CGameObject> _oPanel;
};

TEST_F(CGameConfigPanelTest, BothTemplatesCarryEveryChildTheCodeLooksUp) {
    for (const char* szTemplate : TEMPLATES) {
        SCOPED_TRACE(szTemplate);
        CGameConfigPanel* pPanel = openPanel(szTemplate);
        ASSERT_NE(pPanel, nullptr);
        EXPECT_EQ(_oPanel->name(), "GameConfigPanel");
        EXPECT_NE(_oPanel->findChild("blackscreen"), nullptr);
        EXPECT_NE(_oPanel->findChild("blockpanel"), nullptr);
        CGameObject* pGeneral = pPanel->generalPanel();
        ASSERT_NE(pGeneral, nullptr);
        EXPECT_NE(pGeneral->findPath("Header/Exit")->getComponent<CGfxButton>(), nullptr);
        EXPECT_NE(toggleOf(pGeneral->findPath("Content/Audio/but")), nullptr);
        EXPECT_NE(toggleOf(pGeneral->findPath("Content/Favourite/but")), nullptr);
        for (const char* szText : {"Header/text/Text", "Content/Audio/text/Text", "Content/Favourite/text/Text"})
            EXPECT_NE(pGeneral->findPath(szText)->getComponent<CText>(), nullptr) << szText;

        // These are the defaults: English, audio on, and "tetra" not yet among the favourites.
        EXPECT_EQ(pPanel->titleText()->text(), "OPTIONS");
        EXPECT_EQ(pPanel->audioText()->text(), "Audio On");
        EXPECT_EQ(pPanel->favouriteText()->text(), "Not Favourite");
        for (CText* pLabel : {pPanel->audioText(), pPanel->favouriteText()}) {
            EXPECT_EQ(pLabel->font(), "fonts/boogaloo.regular");
            EXPECT_EQ(pLabel->color(), (Color{1, 1, 1, 1}));
            EXPECT_EQ(pLabel->effectColor(), (Color{0, 0, 0, 1}));
        }
        // `openPanel` hid the page, so its being visible a frame later is the work of `unload`.
        // The frame also clears the way for the next template.
        pPanel->unload();
        advanceFrames(1);
        EXPECT_TRUE(webView().isVisible());
    }
}

TEST_F(CGameConfigPanelTest, AFavouriteGameTogglesOutAndBackIn) {
    // The list starts empty, so this toggle adds the game. It must come before the opening for the
    // panel to start with the toggle on.
    gameStateManager::toggleFavourite("tetra");
    CGameConfigPanel* pPanel = openPanel("prefab/GameConfigPanel");
    ASSERT_NE(pPanel, nullptr);
    CToggle* pToggle = toggleOf(pPanel->favouriteToggle());
    EXPECT_TRUE(pToggle->getState());
    EXPECT_TRUE(pToggle->isEnabled());
    EXPECT_EQ(pPanel->favouriteText()->text(), "Favourite");

    // The first tap takes the list from one favourite to none, and the second puts the game back.
    // Label, toggle and store must agree after both.
    tapObject(pPanel->favouriteToggle());
    EXPECT_FALSE(gameStateManager::isFavouriteGame("tetra"));
    EXPECT_EQ(gameStateManager::getNumFavourites(), 0);
    EXPECT_EQ(pPanel->favouriteText()->text(), "Not Favourite");
    EXPECT_FALSE(pToggle->getState());
    EXPECT_TRUE(logContains("setpref:tetra"));

    tapObject(pPanel->favouriteToggle());
    EXPECT_TRUE(gameStateManager::isFavouriteGame("tetra"));
    EXPECT_EQ(pPanel->favouriteText()->text(), "Favourite");
    EXPECT_TRUE(pToggle->getState());
    // The page is not told.
    EXPECT_TRUE(webView().evaluatedScripts().empty());
}

TEST_F(CGameConfigPanelTest, OnTheHomePageTheFavouriteToggleIsInert) {
    // Puts the app on the home page: menu state and no current game, so there is nothing to mark
    // as favourite.
    _pMain->changeState(settings::STATE_MENU);
    communicatorManager::s_szCurGameName.clear();
    for (const char* szTemplate : TEMPLATES) {
        SCOPED_TRACE(szTemplate);
        CGameConfigPanel* pPanel = openPanel(szTemplate);
        ASSERT_NE(pPanel, nullptr);
        CToggle* pToggle = toggleOf(pPanel->favouriteToggle());
        EXPECT_FALSE(pToggle->isEnabled());
        const auto* pSprite = pPanel->favouriteToggle()->getComponent<CSpriteRenderer>();
        EXPECT_TRUE(pSprite->material() && pSprite->material()->bDesaturate);
        // A tap on the disabled toggle must change neither its state nor the store; the
        // "preferred" key is not even created.
        tapObject(pPanel->favouriteToggle());
        EXPECT_FALSE(pToggle->getState());
        EXPECT_FALSE(store().has("preferred"));
        pPanel->unload();
        advanceFrames(1);
    }
}

TEST_F(CGameConfigPanelTest, MutingInAGameTellsTheGame) {
    CGameConfigPanel* pPanel = openPanel("prefab/GameConfigPanelLandscape");
    ASSERT_NE(pPanel, nullptr);
    tapObject(pPanel->audioToggle());
    EXPECT_FALSE(CMain::s_bAudioActive);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0.0f);
    // Compares the whole list, so it also shows that the tap sent exactly one script.
    EXPECT_EQ(webView().evaluatedScripts(), std::vector<std::string>{"unityToGameMute()"});
    EXPECT_EQ(pPanel->audioText()->text(), "Audio Off");
    EXPECT_FALSE(logContains("ONAUDIO")) << "only the home panel logs the audio switch";

    tapObject(pPanel->audioToggle());
    EXPECT_TRUE(CMain::s_bAudioActive);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 1.0f);
    // The mute script is still first in the list, hence the look at the last entry.
    EXPECT_EQ(webView().evaluatedScripts().back(), "unityToGameUnmute()");
    EXPECT_EQ(pPanel->audioText()->text(), "Audio On");
}

TEST_F(CGameConfigPanelTest, LabelsFollowTheLanguageWhenOpened) {
    // Language and audio flag are both set before opening, to show that the panel picks them up
    // during set-up rather than starting from its defaults.
    CLang::setLanguage("italian");
    CMain::s_bAudioActive = false;
    CGameConfigPanel* pPanel = openPanel("prefab/GameConfigPanel");
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->titleText()->text(), "OPZIONI");
    EXPECT_EQ(pPanel->audioText()->text(), "Audio Off");
    EXPECT_EQ(pPanel->favouriteText()->text(), "Non Preferito");
    EXPECT_FALSE(toggleOf(pPanel->audioToggle())->getState());
}

TEST_F(CGameConfigPanelTest, CloseButtonWithoutAnOverlayClosesThePanel) {
    CGameConfigPanel* pPanel = openPanel("prefab/GameConfigPanel");
    ASSERT_NE(pPanel, nullptr);
    tapObject(pPanel->exitButton());
    EXPECT_FALSE(_oPanel);
    EXPECT_TRUE(webView().isVisible());
}

}  // namespace
