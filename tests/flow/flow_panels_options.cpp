// Both options panels through the whole shell: audio from either panel,
// language cycling, favourites, and a rotation closing the home panel.
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/settings.h"
#include "layout/CInterface.h"
#include "store/gameStateManager.h"
#include "support/PanelsTest.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/CCreditPanel.h"
#include "widgets/CGameConfigPanel.h"
#include "widgets/CGfxButton.h"
#include "widgets/CMenuConfigPanel.h"
#include "widgets/CToggle.h"

#include <gtest/gtest.h>

namespace {

// One options button opens two different panels: the home panel on the portrait home page, the
// in-game panel during a game or in landscape. The tests change audio, language and favourites in
// one panel and read them back from the page's scripts, the store or the other panel, so shared
// settings must outlive the panel that changed them. The later tests follow who closes what: a
// rotation takes only the home panel, and a close button only its own.
class FlowPanelsOptions : public CPanelsFlowTest {
protected:
    // Works only on the home page in portrait, as the same tap opens the in-game panel elsewhere.
    // Callers check the result before using it.
    CMenuConfigPanel* openHomePanel() {
        tapOptions();
        return rootComponent<CMenuConfigPanel>("MenuConfigPanel");
    }
    CGameConfigPanel* openGamePanel() {
        tapOptions();
        return rootComponent<CGameConfigPanel>("GameConfigPanel");
    }
    // The extra frame lets the closing finish before the roots are looked at. The panel's pointers
    // must not be used afterwards.
    void closeWith(CGameObject* pExit) {
        tapObject(pExit);
        advanceFrames(1);
    }
    // Each link of the lookup may be absent; the marker then makes the comparison fail with a
    // readable text instead of a crash.
    static std::string loadingText() {
        CGameObject* pLoading = overlayChild("zuna_loading");
        CGameObject* pText = pLoading ? pLoading->findPath("text/Text") : nullptr;
        return pText && pText->getComponent<CText>() ? pText->getComponent<CText>()->text() : "<missing>";
    }
};

TEST_F(FlowPanelsOptions, AudioSwitchedOnTheHomePanelShowsInTheGamePanelAndBack) {
    startAtHome();
    CMenuConfigPanel* pHome = openHomePanel();
    ASSERT_NE(pHome, nullptr);
    webView().clearRecords();
    tapObject(pHome->audioToggle());
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0.0f);
    // Exactly one script is expected: the tap mutes the game once and sends nothing else.
    EXPECT_EQ(webView().evaluatedScripts(), std::vector<std::string>{"unityToGameMute()"});
    EXPECT_EQ(pHome->audioText()->text(), "Audio Off");
    EXPECT_TRUE(logContains("ONAUDIO False"));
    closeWith(pHome->exitButton());
    EXPECT_EQ(rootNamed("MenuConfigPanel"), nullptr);
    EXPECT_TRUE(webView().isVisible());

    playGame("star-catcher");
    // The game is told the mute state when it starts.
    EXPECT_TRUE(webView().hasEvaluated("unityToGameMute()"));
    CGameConfigPanel* pGame = openGamePanel();
    ASSERT_NE(pGame, nullptr);
    EXPECT_EQ(pGame->audioText()->text(), "Audio Off");
    EXPECT_FALSE(pGame->audioToggle()->getComponent<CToggle>()->getState());

    // The home panel has already written such a line, so the test compares counts instead of
    // looking for the text.
    const std::size_t iOnAudio = log().count("ONAUDIO");
    webView().clearRecords();
    tapObject(pGame->audioToggle());
    EXPECT_FLOAT_EQ(audio().masterVolume(), 1.0f);
    EXPECT_EQ(webView().evaluatedScripts(), std::vector<std::string>{"unityToGameUnmute()"});
    EXPECT_EQ(pGame->audioText()->text(), "Audio On");
    EXPECT_EQ(log().count("ONAUDIO"), iOnAudio) << "the in-game panel writes no ONAUDIO line";
    closeWith(pGame->exitButton());
    EXPECT_EQ(rootNamed("GameConfigPanel"), nullptr);

    tapObject(overlayChild("Home"));
    back();  // reconfigures the same question
    auto* pQuestion = rootComponent<CConfirmPanel>("ConfirmPanel");
    ASSERT_NE(pQuestion, nullptr);
    tapObject(pQuestion->confirmButton());
    page(R"({"action":"init_homepage"})");
    advanceSeconds(1.0f);
    // The first home panel was closed long ago, so the pointer is fetched anew. The new panel has
    // to take its text and toggle from the current audio setting, which was last changed in the
    // game.
    pHome = openHomePanel();
    ASSERT_NE(pHome, nullptr);
    EXPECT_EQ(pHome->audioText()->text(), "Audio On");
    EXPECT_TRUE(pHome->audioToggle()->getComponent<CToggle>()->getState());
}

TEST_F(FlowPanelsOptions, LanguageCyclesAndRelabelsThePanelAndTheLoadingText) {
    startAtHome();
    CMenuConfigPanel* pHome = openHomePanel();
    ASSERT_NE(pHome, nullptr);
    EXPECT_EQ(loadingText(), "LOADING");
    struct Step {
        const char* szLang;
        const char* szTitle;
        const char* szLoading;
    };
    // Two languages take turns, and the third step shows that the cycle wraps round. It also
    // leaves Italian selected, which the in-game panel opened below relies on.
    for (const Step& s : {Step{"italian", "OPZIONI", "CARICAMENTO"}, Step{"english", "OPTIONS", "LOADING"},
                          Step{"italian", "OPZIONI", "CARICAMENTO"}}) {
        SCOPED_TRACE(s.szLang);
        webView().clearRecords();
        tapObject(pHome->languageButton());
        EXPECT_EQ(CMain::s_szLang, s.szLang);
        // Clearing the records in each round makes this one script per tap, carrying the language
        // just chosen.
        EXPECT_EQ(webView().evaluatedScripts(),
                  std::vector<std::string>{std::string("unityToGameOnChangeLanguage( {lang: '") + s.szLang + "'})"});
        EXPECT_EQ(pHome->titleText()->text(), s.szTitle);
        EXPECT_EQ(loadingText(), s.szLoading);
    }
    // Panels opened later speak the new language.
    closeWith(pHome->exitButton());
    playGame("star-catcher");
    CGameConfigPanel* pGame = openGamePanel();
    ASSERT_NE(pGame, nullptr);
    EXPECT_EQ(pGame->titleText()->text(), "OPZIONI");
    EXPECT_EQ(pGame->favouriteText()->text(), "Non Preferito");
}

TEST_F(FlowPanelsOptions, FavouritesFromTheGamePanelAndTheirRemovalFromTheHomePanel) {
    startAtHome();
    CMenuConfigPanel* pHome = openHomePanel();
    ASSERT_NE(pHome, nullptr);
    // With nothing stored there is nothing to remove, so the button starts out disabled.
    EXPECT_FALSE(pHome->removeFavouriteButton()->getComponent<CGfxButton>()->isEnabled());
    closeWith(pHome->exitButton());

    playGame("star-catcher");
    CGameConfigPanel* pGame = openGamePanel();
    ASSERT_NE(pGame, nullptr);
    EXPECT_EQ(pGame->favouriteText()->text(), "Not Favourite");
    tapObject(pGame->favouriteToggle());
    EXPECT_TRUE(gameStateManager::isFavouriteGame("star-catcher"));
    // The list is kept as JSON under a single key, so one favourite appears as an array with one
    // name.
    EXPECT_EQ(gameStateManager::getFavouriteList(), R"({"preferred":["star-catcher"]})");
    EXPECT_EQ(pGame->favouriteText()->text(), "Favourite");
    closeWith(pGame->exitButton());

    tapObject(overlayChild("Home"));
    auto* pQuestion = rootComponent<CConfirmPanel>("ConfirmPanel");
    ASSERT_NE(pQuestion, nullptr);
    tapObject(pQuestion->confirmButton());
    page(R"({"action":"init_homepage"})");
    advanceSeconds(1.0f);
    ASSERT_EQ(mainState(), settings::STATE_MENU);

    pHome = openHomePanel();
    ASSERT_NE(pHome, nullptr);
    // The button can be kept across the question because the home panel stays open beneath it; its
    // state is read again after the removal.
    CGfxButton* pRemove = pHome->removeFavouriteButton()->getComponent<CGfxButton>();
    ASSERT_TRUE(pRemove->isEnabled());
    tapObject(pHome->removeFavouriteButton());
    pQuestion = rootComponent<CConfirmPanel>("ConfirmPanel");
    ASSERT_NE(pQuestion, nullptr);
    webView().clearRecords();
    tapObject(pQuestion->confirmButton());
    EXPECT_EQ(gameStateManager::getNumFavourites(), 0);
    // Removing the favourites deletes the key itself; no empty list is left in the store.
    EXPECT_FALSE(store().has("preferred"));
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_FALSE(pRemove->isEnabled());
    EXPECT_FALSE(webView().isVisible()) << "the options panel still covers the page";
}

TEST_F(FlowPanelsOptions, TheLandscapeGamePanelOnTheHomePageHasAnInertFavourite) {
    startAtHome();
    device().turnTo(3);
    advanceFrames(2);
    ASSERT_FALSE(CMain::s_bOrientationPortrait);
    CGameConfigPanel* pGame = openGamePanel();
    ASSERT_NE(pGame, nullptr) << "in landscape the home page opens the in-game panel";
    CToggle* pFavourite = pGame->favouriteToggle()->getComponent<CToggle>();
    // On the home page no game is running that could be marked. The toggle is disabled, and the
    // tap below must leave the store without an entry.
    EXPECT_FALSE(pFavourite->isEnabled());
    tapObject(pGame->favouriteToggle());
    EXPECT_FALSE(store().has("preferred"));
}

TEST_F(FlowPanelsOptions, ARotationClosesTheHomePanelButNotTheGamePanel) {
    startAtHome();
    ASSERT_NE(openHomePanel(), nullptr);
    device().turnTo(3);
    advanceFrames(2);
    EXPECT_EQ(rootNamed("MenuConfigPanel"), nullptr);
    EXPECT_TRUE(webView().isVisible());

    // Back to portrait first, so that the in-game panel is opened there and the next turn is a
    // real change of orientation.
    device().turnTo(1);
    advanceFrames(2);
    playGame("star-catcher");
    ASSERT_NE(openGamePanel(), nullptr);
    device().turnTo(3);
    advanceFrames(2);
    EXPECT_NE(rootNamed("GameConfigPanel"), nullptr);
}

// A question or credits panel opened from the home panel outlives it on a
// rotation; the page stays hidden until that one closes, so it is never left
// out of reach behind the page.
TEST_F(FlowPanelsOptions, ARotationUnderAQuestionOrCreditsKeepsThePageHiddenUntilTheyClose) {
    // Needed by the first round, whose remove button would otherwise be disabled. That round uses
    // the favourite up, but the credits round does not need one, so the question has to come
    // first.
    gameStateManager::toggleFavourite("star-catcher");
    startAtHome();
    for (const char* szOpened : {"ConfirmPanel", "CreditsPanel"}) {
        SCOPED_TRACE(szOpened);
        CMenuConfigPanel* pHome = openHomePanel();
        ASSERT_NE(pHome, nullptr);
        // Converted to std::string because comparing two char pointers would compare addresses,
        // not text.
        const bool bQuestion = std::string(szOpened) == "ConfirmPanel";
        tapObject(bQuestion ? pHome->removeFavouriteButton() : pHome->creditsButton());
        advanceFrames(1);
        ASSERT_NE(rootNamed(szOpened), nullptr);

        device().turnTo(3);
        advanceFrames(2);
        EXPECT_EQ(rootNamed("MenuConfigPanel"), nullptr);
        // The overlay must forget the closed panel as well, or it would go on believing that a
        // menu is open.
        EXPECT_FALSE(CInterface::s_oInterface->isMenuActive());
        CGameObject* pOpened = rootNamed(szOpened);
        ASSERT_NE(pOpened, nullptr) << "only the home panel closes";
        EXPECT_FALSE(webView().isVisible()) << "the page would cover the open panel";

        if (bQuestion) {
            webView().clearRecords();
            tapObject(pOpened->getComponent<CConfirmPanel>()->confirmButton());
            EXPECT_EQ(gameStateManager::getNumFavourites(), 0);
            EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
        } else {
            tapObject(pOpened->getComponent<CCreditPanel>()->exitButton());
        }
        advanceFrames(1);
        EXPECT_EQ(rootNamed(szOpened), nullptr);
        EXPECT_TRUE(webView().isVisible());
        // The next round needs the home panel, which the options button opens only in portrait.
        device().turnTo(1);
        advanceSeconds(1.5f);  // the overlay's buttons slide back into place
    }
}

TEST_F(FlowPanelsOptions, ACloseButtonClosesItsOwnPanelWhenTheOverlayRemembersAnother) {
    startAtHome();
    playGame("star-catcher");
    // Opened past the overlay: the overlay remembers none, then the one it opened.
    Ref<CGameObject> oStray;
    // Opening the prefab directly bypasses the overlay. The handle turns false once the object is
    // destroyed, which is how the test sees the panel close.
    CGameConfigPanel* pStray = open<CGameConfigPanel>("prefab/GameConfigPanel", &oStray);
    ASSERT_NE(pStray, nullptr);
    advanceFrames(1);
    closeWith(pStray->exitButton());
    EXPECT_FALSE(oStray) << "its close button closes it although the overlay does not remember it";

    CGameConfigPanel* pOpened = openGamePanel();
    ASSERT_NE(pOpened, nullptr);
    // Kept before the second panel opens, because both roots then carry the same name. Comparing
    // with this pointer afterwards shows which of the two survived.
    CGameObject* pOpenedRoot = rootNamed("GameConfigPanel");
    open<CGameConfigPanel>("prefab/GameConfigPanel", &oStray);
    advanceFrames(1);
    // The stray panel is closed while the overlay remembers the other one, so the button has to
    // act on its own panel and not on the remembered one.
    closeWith(oStray->getComponent<CGameConfigPanel>()->exitButton());
    EXPECT_FALSE(oStray);
    EXPECT_EQ(rootNamed("GameConfigPanel"), pOpenedRoot) << "the overlay's panel stays open";
    EXPECT_TRUE(CInterface::s_oInterface->isMenuActive());
}

}  // namespace
