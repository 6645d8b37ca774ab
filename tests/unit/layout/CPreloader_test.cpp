// The loading overlay: black panel, text style, percentage and fill frames,
// and its back-to-home form.
#include "layout/CPreloader.h"

#include "OverlayFixture.h"
#include "platform/resources/Resources.h"

namespace {

// Holds the preloader in a reference for the length of a test, because create() hands out a bare
// pointer to its component.
class CPreloaderTest : public OverlayTest {
protected:
    CPreloader* create() {
        // A template that cannot be loaded gives a null pointer, so the tests check the result
        // before they use it.
        _oPreloader = CResources::instantiate("prefab/PreloaderGame");
        if (!_oPreloader) return nullptr;
        return _oPreloader->getComponent<CPreloader>();
    }
    Ref<CGameObject> _oPreloader;
};

TEST_F(CPreloaderTest, ShowsThePercentageAndTheFillFrame) {
    startShell();
    CPreloader* p = create();
    ASSERT_NE(p, nullptr) << logText();
    struct ProgressCase {
        int iValue;
        const char* szText;
        int iFrame;
    };
    // The frame is half the value, cut toward zero and capped at 49: 57 gives 28, 100 would give
    // 50 and stays at 49, and -1 gives 0 while -2 gives -1. The text is not limited and shows the
    // value as passed. In this table -1 means that no frame is expected, so -1000 has it too.
    const ProgressCase aCases[] = {
        {0, "0%", 0},      {1, "1%", 0},      {57, "57%", 28}, {98, "98%", 49}, {99, "99%", 49},
        {100, "100%", 49}, {150, "150%", 49}, {-1, "-1%", 0},  {-2, "-2%", -1}, {-1000, "-1000%", -1},
    };
    for (const auto& c : aCases) {
        p->setProgress(c.iValue);
        EXPECT_EQ(p->progress(), c.iValue);
        EXPECT_EQ(p->progressText()->text(), c.szText);
        if (c.iFrame < 0) {
            // No packaged frame below the first: the fill shows nothing.
            EXPECT_FALSE(p->fill()->sprite()) << c.iValue;
            // Without a sprite there is no path to compare, and reading it would go through a null
            // reference.
            continue;
        }
        ASSERT_TRUE(p->fill()->sprite()) << c.iValue;
        EXPECT_EQ(p->fill()->sprite()->szPath,
                  "sprites/preloader/preloader_fill/preloader_fill_" + std::to_string(c.iFrame))
            << c.iValue;
    }
}

TEST_F(CPreloaderTest, EveryFillFrameIsPackaged) {
    for (int i = 0; i < CPreloader::NUM_FILL_FRAMES; ++i)
        EXPECT_TRUE(CResources::loadSprite(CPreloader::FILL_FRAME_PATH + std::to_string(i))) << i;
    // The log is checked as well, so a load that fails with a message also fails the test.
    EXPECT_FALSE(logContains("cannot load")) << logText();
}

TEST_F(CPreloaderTest, CreationLowersThePanelStylesTheTextAndShowsZero) {
    startShell(1536, 2048, 320);  // Y = 2.4
    CPreloader* p = create();
    ASSERT_NE(p, nullptr);
    // The panel is lowered by 2 units and by the vertical offset: 0 - 2 - 2.4 = -4.4.
    EXPECT_NEAR(p->blackPanel()->localPosition().y, 0.0f - 2.0f - 2.4f, 1e-4f);
    EXPECT_EQ(p->blackPanel()->localPosition().x, 0.0f);
    EXPECT_EQ(p->progress(), 0);
    EXPECT_EQ(p->progressText()->text(), "0%");
    EXPECT_EQ(p->progressText()->font(), "fonts/YIKES!");
    EXPECT_EQ(p->progressText()->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(p->progressText()->effectColor(), (Color{0, 0, 0, 1}));
    EXPECT_EQ(p->fill()->sprite()->szPath, "sprites/preloader/preloader_fill/preloader_fill_0");
}

TEST_F(CPreloaderTest, HomePageFormRaisesTheTextAndSaysBackToHome) {
    startShell();
    for (const auto& [szLanguage, szText] :
         {std::pair{"english", "BACK TO HOME..."}, std::pair{"italian", "RITORNO ALLA HOME..."}}) {
        CLang::setLanguage(szLanguage);
        CPreloader* p = create();
        ASSERT_NE(p, nullptr);
        // The text is moved through its parent object. Its x is remembered, since the home form
        // changes the height alone.
        const float fX = p->progressText()->gameObject()->parent()->localPosition().x;
        p->setForHomePage();
        EXPECT_EQ(p->progressText()->text(), szText);
        EXPECT_EQ(p->progressText()->gameObject()->parent()->localPosition().y, 7.6f);
        EXPECT_EQ(p->progressText()->gameObject()->parent()->localPosition().x, fX);
        p->setProgress(40);  // a progress value replaces the notice
        EXPECT_EQ(p->progressText()->text(), "40%");
        // The next round overwrites the reference, so this preloader is destroyed first and given
        // a frame to disappear.
        _oPreloader->destroy();
        advanceFrames(1);
    }
}

TEST_F(CPreloaderTest, TheControllerDrivesItThroughAGameLoad) {
    startShell();
    mainCtl().changeState(settings::STATE_MENU);
    mainCtl().startPreloader();
    ASSERT_NE(mainCtl().preloader(), nullptr);
    // The value passes through the controller to the text and the fill alike: 57 shows frame 28,
    // as when it is set directly.
    mainCtl().updatePreloader(57);
    EXPECT_EQ(mainCtl().preloader()->progressText()->text(), "57%");
    EXPECT_EQ(mainCtl().preloader()->fill()->sprite()->szPath, "sprites/preloader/preloader_fill/preloader_fill_28");
    settle();
    // The controller also brings in the overlay's loading bar, and removing the preloader sends it
    // back to 11.2.
    EXPECT_NEAR(ui().loadingBar()->localPosition().y, 8.45f, 1e-4f);
    mainCtl().removePreloader();
    advanceFrames(1);
    EXPECT_EQ(mainCtl().preloader(), nullptr);
    settle();
    EXPECT_NEAR(ui().loadingBar()->localPosition().y, 11.2f, 1e-4f);
}

}  // namespace
