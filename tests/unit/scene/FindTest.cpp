/*
 * Checks the two ways to look up objects by name. findChild and findPath start at one object and
 * reach inactive children as well, while CGameObject::find searches the whole scene and passes
 * over inactive objects and what lies under them. Both compare names exactly, including case.
 */
#include "tests/support/SceneProbe.h"

TEST_F(SceneTest, FindChildAndFindPathUseExactNames) {
    auto oPanel = CGameObject::create("ConfirmPanel");
    auto oGeneral = CGameObject::create("general_panel", oPanel.get());
    auto oHeader = CGameObject::create("Header", oGeneral.get());
    auto oText = CGameObject::create("text", oHeader.get());
    auto oLeaf = CGameObject::create("Text", oText.get());
    oHeader->setActive(false);  // children are found whether active or not

    EXPECT_EQ(oPanel->findChild("general_panel"), oGeneral.get());
    EXPECT_EQ(oPanel->findChild("General_panel"), nullptr);
    EXPECT_EQ(oPanel->findChild("Header"), nullptr);  // not a direct child

    struct Case {
        const char* szPath;
        CGameObject* pExpected;
    };
    // A path is matched segment by segment from the panel's children down.
    // "general_panel/Header/Text" fails because "Text" sits one level deeper, under "text". Empty
    // segments are not skipped, so a doubled, leading or trailing slash finds nothing.
    const Case aCases[] = {
        {"general_panel/Header/text/Text", oLeaf.get()},
        {"general_panel/Header", oHeader.get()},
        {"general_panel", oGeneral.get()},
        {"general_panel/Header/Text", nullptr},
        {"general_panel//Header", nullptr},
        {"/general_panel", nullptr},
        {"general_panel/", nullptr},
        {"", nullptr},
    };
    for (const auto& c : aCases) EXPECT_EQ(oPanel->findPath(c.szPath), c.pExpected) << c.szPath;
}

TEST_F(SceneTest, GlobalFindSeesActiveObjectsOnlyInTreeOrder) {
    auto oFirst = CGameObject::create("first");
    auto oHidden = CGameObject::create("hidden_parent");
    auto oUnderHidden = CGameObject::create("target", oHidden.get());
    auto oSecond = CGameObject::create("second");
    // "mid" is held here only by a temporary Ref; its parent keeps it in the tree afterwards.
    auto oDeep = CGameObject::create("target", CGameObject::create("mid", oSecond.get()).get());
    auto oRootTarget = CGameObject::create("target");

    oHidden->setActive(false);
    EXPECT_EQ(CGameObject::find("target"), oDeep.get());  // the inactive subtree is skipped
    oHidden->setActive(true);
    EXPECT_EQ(CGameObject::find("target"), oUnderHidden.get());  // earlier root first
    oUnderHidden->setActive(false);
    // Now only the object itself is inactive, under an active parent, and that is enough to skip
    // it.
    EXPECT_EQ(CGameObject::find("target"), oDeep.get());
    oDeep->setActive(false);
    EXPECT_EQ(CGameObject::find("target"), oRootTarget.get());
    EXPECT_EQ(CGameObject::find("missing"), nullptr);

    // A marked object is still found until the end of the frame.
    oRootTarget->destroy();
    EXPECT_EQ(CGameObject::find("target"), oRootTarget.get());
    CScene::tick(0.016f);
    // The two other targets still exist but are inactive, so nothing is left to find.
    EXPECT_EQ(CGameObject::find("target"), nullptr);
    // The roots first, hidden_parent and second; the destroyed target was the fourth.
    EXPECT_EQ(CScene::activeRoots().size(), 3u);
    (void)oFirst;
}
