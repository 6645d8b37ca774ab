// The home options panel: its template contract and set-up, audio, language
// cycling, removing the favourites (also after the panel was closed under its
// question), credits and closing.
#include "widgets/CMenuConfigPanel.h"
#include "core/CLang.h"
#include "core/CMain.h"
#include "core/CSoundManager.h"
#include "core/settings.h"
#include "platform/resources/Resources.h"
#include "store/gameStateManager.h"
#include "support/PanelsTest.h"
#include "widgets/CConfirmPanel.h"
#include "widgets/CCreditPanel.h"
#include "widgets/CGfxButton.h"
#include "widgets/CToggle.h"

#include <gtest/gtest.h>

namespace {

// Tests the home options panel together with the panels it opens, the remove-favourites question
// and the credits, and their effect on favourites, language, audio and the web page. `openPanel`
// hides the page, opens the panel and clears the page's records, so later checks see what the test
// itself caused. The rule behind many of the closing tests is that the page is shown again when no
// panel covers it, whichever panel closes last. Settings and favourites are put in place before
// the opening, since the panel's first look depends on them.
class CMenuConfigPanelTest : public CPanelsTest {
protected:
    // Opens the panel as the overlay does (page hidden) and runs its first frame.
    CMenuConfigPanel* openPanel() {
        webView().setVisibility(false);
        CMenuConfigPanel* pPanel = open<CMenuConfigPanel>("prefab/MenuConfigPanel", &_oPanel);
        advanceFrames(1);
        // Cleared last, so that hiding the page above is not counted among the visibility changes.
        webView().clearRecords();
        return pPanel;
    }
    static std::string spriteOf(const CGameObject* pObject) {
        const auto* pSprite = pObject ? pObject->getComponent<CSpriteRenderer>() : nullptr;
        return pSprite && pSprite->sprite() ? pSprite->sprite()->szPath : std::string("<none>");
    }
    // A sprite without a material counts as not grey. The object must exist and carry a sprite
    // renderer.
    static bool isDesaturated(const CGameObject* pObject) {
        const auto* pSprite = pObject->getComponent<CSpriteRenderer>();
        return pSprite->material() && pSprite->material()->bDesaturate;
    }
    // The remove-favourites question that the panel opened.
    CConfirmPanel* removeQuestion(CMenuConfigPanel* pPanel) {
        // The panel gives null while no question is open, and that null is passed on.
        CGameObject* pQuestion = pPanel->removeQuestion();
        return pQuestion ? pQuestion->getComponent<CConfirmPanel>() : nullptr;
    }

    // Root of the panel under test. It turns false when the panel is destroyed, which the closing
    // tests rely on.
    Ref<CGameObject> _oPanel;
};

TEST_F(CMenuConfigPanelTest, TemplateCarriesEveryChildTheCodeLooksUp) {
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(_oPanel->name(), "MenuConfigPanel");
    // A search by name must lead to this same root, so the name is part of the template's
    // contract.
    EXPECT_EQ(CGameObject::find("MenuConfigPanel"), _oPanel.get());
    EXPECT_NE(_oPanel->findChild("blackscreen"), nullptr);
    EXPECT_NE(_oPanel->findChild("blockpanel"), nullptr);
    CGameObject* pGeneral = pPanel->generalPanel();
    ASSERT_NE(pGeneral, nullptr);
    EXPECT_NE(pGeneral->findPath("Header/Exit")->getComponent<CGfxButton>(), nullptr);
    // These rows carry a plain button, while the audio row below needs a toggle.
    for (const char* szRow : {"Credits", "RemoveFavourite", "Lang"})
        EXPECT_NE(pGeneral->findPath((std::string("Content/") + szRow + "/but").c_str())->getComponent<CGfxButton>(),
                  nullptr)
            << szRow;
    EXPECT_NE(pGeneral->findPath("Content/Audio/but")->getComponent<CToggle>(), nullptr);
    for (const char* szText : {"Header/text/Text", "Content/Credits/text/Text", "Content/RemoveFavourite/text/Text",
                               "Content/Audio/text/Text", "Content/Lang/text/Text"})
        EXPECT_NE(pGeneral->findPath(szText)->getComponent<CText>(), nullptr) << szText;
}

TEST_F(CMenuConfigPanelTest, SetUpShowsTheCurrentSettings) {
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->titleText()->text(), "OPTIONS");
    EXPECT_EQ(pPanel->creditsText()->text(), "Credits");
    EXPECT_EQ(pPanel->removeFavouriteText()->text(), "Remove Favourites");
    EXPECT_EQ(pPanel->audioText()->text(), "Audio On");
    EXPECT_EQ(pPanel->languageText()->text(), "English");
    for (CText* pLabel :
         {pPanel->creditsText(), pPanel->removeFavouriteText(), pPanel->audioText(), pPanel->languageText()}) {
        EXPECT_EQ(pLabel->font(), "fonts/boogaloo.regular");
        EXPECT_EQ(pLabel->color(), (Color{1, 1, 1, 1}));
        EXPECT_EQ(pLabel->effectColor(), (Color{0, 0, 0, 1}));
    }
    // English is index 0 in the panel's language list and Italian index 1; the button's sprite
    // follows the language.
    EXPECT_EQ(pPanel->currentLanguageIndex(), 0);
    EXPECT_EQ(spriteOf(pPanel->languageButton()), "sprites/lang/but_english");
    EXPECT_TRUE(pPanel->audioToggle()->getComponent<CToggle>()->getState());
}

TEST_F(CMenuConfigPanelTest, WithoutFavouritesTheRemoveButtonIsInert) {
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_TRUE(logContains("NUM FAVOURITES:0"));
    CGameObject* pRemove = pPanel->removeFavouriteButton();
    EXPECT_FALSE(pRemove->getComponent<CGfxButton>()->isEnabled());
    EXPECT_TRUE(isDesaturated(pRemove));

    // The tap must open nothing: the panel holds no question, and there is none among the root
    // objects either.
    tapObject(pRemove);
    EXPECT_EQ(pPanel->removeQuestion(), nullptr);
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
}

TEST_F(CMenuConfigPanelTest, ConfirmingTheRemovalEmptiesTheListAndReloadsTheHomePage) {
    // Two favourites, so that an empty list afterwards shows that the removal takes the whole list
    // and not a single game.
    gameStateManager::toggleFavourite("tetra");
    gameStateManager::toggleFavourite("snake");
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_TRUE(logContains("NUM FAVOURITES:2"));
    CGameObject* pRemove = pPanel->removeFavouriteButton();
    ASSERT_TRUE(pRemove->getComponent<CGfxButton>()->isEnabled());
    EXPECT_FALSE(isDesaturated(pRemove));

    tapObject(pRemove);
    CConfirmPanel* pQuestion = removeQuestion(pPanel);
    ASSERT_NE(pQuestion, nullptr);
    EXPECT_EQ(pQuestion->explText()->text(), "DO YOU REALLY WANT TO REMOVE ALL THE GAMES FROM THE FAVOURITE LIST?");
    // Gives the question its first frame before one of its buttons is tapped.
    advanceFrames(1);

    tapObject(pQuestion->confirmButton());
    EXPECT_EQ(gameStateManager::getNumFavourites(), 0);
    // The stored key itself is gone, not just emptied.
    EXPECT_FALSE(store().has("preferred"));
    EXPECT_EQ(webView().loadedURLs(), std::vector<std::string>{settings::HOME_PAGE});
    EXPECT_FALSE(webView().isVisible()) << "the page reloads beneath the still open panel";
    // With nothing left to remove, the button goes inert at once, without the panel being opened
    // again.
    EXPECT_FALSE(pRemove->getComponent<CGfxButton>()->isEnabled());
    EXPECT_TRUE(_oPanel);
    EXPECT_EQ(countRoots("ConfirmPanel"), 0);
}

TEST_F(CMenuConfigPanelTest, NegatingTheRemovalChangesNothing) {
    gameStateManager::toggleFavourite("tetra");
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    tapObject(pPanel->removeFavouriteButton());
    CConfirmPanel* pQuestion = removeQuestion(pPanel);
    ASSERT_NE(pQuestion, nullptr);
    advanceFrames(1);
    tapObject(pQuestion->negateButton());
    EXPECT_EQ(gameStateManager::getNumFavourites(), 1);
    EXPECT_TRUE(webView().loadedURLs().empty());
    // The options panel is still open after a no, so the page must stay hidden; an empty history
    // shows that it was not even briefly shown.
    EXPECT_TRUE(webView().visibilityHistory().empty());
    EXPECT_TRUE(pPanel->removeFavouriteButton()->getComponent<CGfxButton>()->isEnabled());
}

TEST_F(CMenuConfigPanelTest, APanelOpenedOnTopTakesThePressesMeantForThisOne) {
    // Without a favourite the remove button would be inert, and the first pass would open no
    // question.
    gameStateManager::toggleFavourite("tetra");
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    for (CGameObject* pOpener : {pPanel->removeFavouriteButton(), pPanel->creditsButton()}) {
        SCOPED_TRACE(pOpener->parent()->name());
        tapObject(pOpener);
        advanceFrames(1);
        // These taps land where the lower panel's controls are, but the panel on top must catch
        // them. Language, audio flag and page scripts show that neither control reacted.
        tapObject(pPanel->languageButton());
        tapObject(pPanel->audioToggle());
        EXPECT_EQ(CMain::s_szLang, "english");
        EXPECT_TRUE(CMain::s_bAudioActive);
        EXPECT_TRUE(webView().evaluatedScripts().empty());
        // Closes whichever panel this pass opened. On the second pass the question is gone and its
        // pointer null again, so the credits are chosen.
        CGameObject::destroy(pPanel->removeQuestion() ? pPanel->removeQuestion()->ref()
                                                      : pPanel->creditsPanel()->ref());
        advanceFrames(1);
    }
}

TEST_F(CMenuConfigPanelTest, TheQuestionStillWorksAfterThePanelBeneathIsClosed) {
    // The name of the button to tap, then the favourites and page loads expected afterwards: a yes
    // leaves 0 favourites and 1 load, a no leaves 1 and 0.
    struct Case {
        const char* szAnswer;
        int iFavouritesAfter;
        std::size_t iLoads;
    };
    for (const Case& c : {Case{"but_confirm", 0, 1}, Case{"but_negate", 1, 0}}) {
        SCOPED_TRACE(c.szAnswer);
        // Each answer gets a fresh start. Otherwise the second pass would begin with the list
        // emptied and the page loaded by the first.
        resetProcessState();
        startHosts();
        gameStateManager::toggleFavourite("tetra");
        CMenuConfigPanel* pPanel = openPanel();
        ASSERT_NE(pPanel, nullptr);
        tapObject(pPanel->removeFavouriteButton());
        CConfirmPanel* pQuestion = removeQuestion(pPanel);
        ASSERT_NE(pQuestion, nullptr);

        // The back key closes the options panel; the question stays on screen.
        pPanel->unload();
        advanceFrames(1);
        ASSERT_FALSE(_oPanel);
        EXPECT_FALSE(webView().isVisible()) << "the open question keeps the page hidden";
        ASSERT_EQ(countRoots("ConfirmPanel"), 1);

        // The question outlives the panel that opened it, so its pointer is still good here. Its
        // answer must work without that panel: the list is changed or kept, and the page appears
        // because the last cover is gone.
        tapObject(pQuestion->generalPanel()->findChild(c.szAnswer));
        EXPECT_EQ(gameStateManager::getNumFavourites(), c.iFavouritesAfter);
        EXPECT_EQ(webView().loadedURLs().size(), c.iLoads);
        EXPECT_TRUE(webView().isVisible()) << "nothing covers the page any more";
        EXPECT_EQ(countRoots("ConfirmPanel"), 0);
        advanceFrames(2);
    }
}

TEST_F(CMenuConfigPanelTest, AudioToggleMutesAndUnmutes) {
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    CToggle* pToggle = pPanel->audioToggle()->getComponent<CToggle>();

    // The first tap goes from on to off. Flag, master volume, page script, label and toggle must
    // change together.
    tapObject(pPanel->audioToggle());
    EXPECT_FALSE(CMain::s_bAudioActive);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0.0f);
    EXPECT_EQ(webView().evaluatedScripts(), std::vector<std::string>{"unityToGameMute()"});
    EXPECT_EQ(pPanel->audioText()->text(), "Audio Off");
    EXPECT_FALSE(pToggle->getState());
    // The switch is logged with its new value, which the in-game panel does not do.
    EXPECT_TRUE(logContains("ONAUDIO False"));

    tapObject(pPanel->audioToggle());
    EXPECT_TRUE(CMain::s_bAudioActive);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 1.0f);
    // The list now holds the mute script and this one, so only the last entry is compared.
    EXPECT_EQ(webView().evaluatedScripts().back(), "unityToGameUnmute()");
    EXPECT_EQ(pPanel->audioText()->text(), "Audio On");
    EXPECT_TRUE(pToggle->getState());
    EXPECT_TRUE(logContains("ONAUDIO True"));
}

TEST_F(CMenuConfigPanelTest, OpensWithAudioOffWhenItWasSwitchedOffElsewhere) {
    // The flag is changed before the opening, without any panel taking part, so the label and
    // toggle must be read from it during set-up.
    CMain::s_bAudioActive = false;
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_EQ(pPanel->audioText()->text(), "Audio Off");
    EXPECT_FALSE(pPanel->audioToggle()->getComponent<CToggle>()->getState());
}

TEST_F(CMenuConfigPanelTest, LanguageCyclesEnglishItalianEnglish) {
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    struct Step {
        const char* szLang;
        const char* szTitle;
        const char* szCredits;
        const char* szRemove;
        const char* szLanguage;
    };
    // The panel opens in English, so the first tap gives Italian. The third step repeats the
    // first, to show that the cycle starts over after its end.
    const Step aSteps[] = {{"italian", "OPZIONI", "Crediti", "Elimina Preferiti", "Italiano"},
                           {"english", "OPTIONS", "Credits", "Remove Favourites", "English"},
                           {"italian", "OPZIONI", "Crediti", "Elimina Preferiti", "Italiano"}};
    for (const Step& s : aSteps) {
        SCOPED_TRACE(s.szLang);
        tapObject(pPanel->languageButton());
        EXPECT_EQ(CMain::s_szLang, s.szLang);
        // The page is told the new language with each tap, so its latest script must name it.
        EXPECT_EQ(webView().evaluatedScripts().back(),
                  std::string("unityToGameOnChangeLanguage( {lang: '") + s.szLang + "'})");
        EXPECT_EQ(spriteOf(pPanel->languageButton()), std::string("sprites/lang/but_") + s.szLang);
        EXPECT_EQ(pPanel->titleText()->text(), s.szTitle);
        EXPECT_EQ(pPanel->creditsText()->text(), s.szCredits);
        EXPECT_EQ(pPanel->removeFavouriteText()->text(), s.szRemove);
        EXPECT_EQ(pPanel->languageText()->text(), s.szLanguage);
        // The audio label reads the same in both languages.
        EXPECT_EQ(pPanel->audioText()->text(), "Audio On");
    }
    // Three taps, three scripts: changing the language sends nothing else to the page.
    EXPECT_EQ(webView().evaluatedScripts().size(), 3u);
}

TEST_F(CMenuConfigPanelTest, StartsFromTheLanguageInUse) {
    CLang::setLanguage("italian");
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    // The panel begins at Italian, index 1. The tap further down steps past the last entry and
    // returns to index 0, English.
    EXPECT_EQ(pPanel->currentLanguageIndex(), 1);
    EXPECT_EQ(spriteOf(pPanel->languageButton()), "sprites/lang/but_italian");
    EXPECT_EQ(pPanel->languageText()->text(), "Italiano");
    tapObject(pPanel->languageButton());
    EXPECT_EQ(CMain::s_szLang, "english");
}

TEST_F(CMenuConfigPanelTest, CreditsOpenOnTopAndCloseOnTheirOwn) {
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    tapObject(pPanel->creditsButton());
    CGameObject* pCredits = pPanel->creditsPanel();
    ASSERT_NE(pCredits, nullptr);
    advanceFrames(1);
    EXPECT_EQ(pCredits->name(), "CreditsPanel");
    EXPECT_TRUE(_oPanel) << "the options panel stays beneath";
    // A smaller z is nearer to the viewer, so the credits are drawn over the options panel.
    EXPECT_LT(pCredits->worldPosition().z, _oPanel->worldPosition().z) << "credits in front";

    tapObject(pCredits->getComponent<CCreditPanel>()->exitButton());
    // Once the credits are closed the panel gives null for them, so callers never get a pointer to
    // the destroyed object.
    EXPECT_EQ(pPanel->creditsPanel(), nullptr);
    EXPECT_TRUE(_oPanel);
    EXPECT_TRUE(webView().visibilityHistory().empty()) << "the options panel keeps the page hidden";
}

TEST_F(CMenuConfigPanelTest, ClosingShowsThePageUnlessCreditsAreStillOpen) {
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    tapObject(pPanel->creditsButton());
    ASSERT_NE(pPanel->creditsPanel(), nullptr);
    // Takes a reference of its own, because the options panel is about to go and can no longer be
    // asked for the credits.
    Ref<CGameObject> oCredits = pPanel->creditsPanel()->ref();
    advanceFrames(1);

    pPanel->unload();
    advanceFrames(1);
    EXPECT_FALSE(_oPanel);
    ASSERT_TRUE(oCredits) << "closing the options panel leaves the credits open";
    // The credits still cover the page, so closing the options panel must not show it.
    EXPECT_FALSE(webView().isVisible());

    // This closes the last open panel, and now the page comes back.
    tapObject(oCredits->getComponent<CCreditPanel>()->exitButton());
    EXPECT_FALSE(oCredits);
    EXPECT_TRUE(webView().isVisible());
}

TEST_F(CMenuConfigPanelTest, CloseButtonWithoutAnOverlayClosesThePanel) {
    CMenuConfigPanel* pPanel = openPanel();
    ASSERT_NE(pPanel, nullptr);
    // With no overlay around it, the button has to close the panel itself and bring back the page
    // that `openPanel` hid.
    tapObject(pPanel->exitButton());
    EXPECT_FALSE(_oPanel);
    EXPECT_TRUE(webView().isVisible());
}

}  // namespace
