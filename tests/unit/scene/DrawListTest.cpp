/*
 * Checks what CRenderer records for a frame: which sprites and texts, in which order, with what
 * geometry and look, and which GUI labels. The tests build small object trees, run CScene::tick
 * and read CRenderer::lastFrame(), which changes only with a tick here, so each change to the
 * scene is followed by one. The last test takes a draw list of a single root without ticking and
 * compares it with the frame a tick then draws.
 */
#include "tests/support/SceneProbe.h"

#include "platform/resources/Resources.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Renderers.h"

namespace {
// Sizes are in pixels, and 100 of them make one scene unit at scale 1. The path doubles as the
// sprite's name in the expected orders.
std::shared_ptr<const CSprite> spriteOf(int iWidth, int iHeight, const std::string& szPath = "sprites/test") {
    auto p = std::make_shared<CSprite>();
    p->szPath = szPath;
    p->iWidth = iWidth;
    p->iHeight = iHeight;
    return p;
}

// Names of what the last frame drew, back to front (sprite path or text).
std::vector<std::string> drawn() {
    std::vector<std::string> a;
    for (const auto& o : CRenderer::lastFrame().aItems)
        a.push_back(o.eKind == CDrawItem::EKind::Sprite ? o.oSprite.pSprite->szPath : o.oText.szText);
    return a;
}

// A component drawing labels in the immediate-mode pass.
class CLabels : public CComponent {
protected:
    void onGUI() override {
        // Two lines at font size 57 need more height than the 38 given, so the layout labels that
        // follow show whether the text or the rectangle sets their start.
        CGui::label(Rect{120, 0, 1080, 38}, "Version\n60 fps", 57, Color{});
        CGui::layoutLabel("All 3", 20, Color{});
        CGui::layoutLabel("Textures 1", 20, Color{});
    }
};
}  // namespace

TEST_F(SceneTest, DrawListIsBackToFrontByZThenTreeOrder) {
    auto oBack = CGameObject::create("back");
    oBack->setLocalPosition({0, 0, 1});
    oBack->addComponent<CSpriteRenderer>()->setSprite(spriteOf(100, 100, "back"));
    auto oPanel = CGameObject::create("panel");
    oPanel->addComponent<CSpriteRenderer>()->setSprite(spriteOf(100, 100, "panel"));
    // A child at local z 0 shares the panel's world z, so tree order decides: after its parent,
    // but before the root created later.
    auto oLabel = CGameObject::create("label", oPanel.get());
    oLabel->addComponent<CText>()->setText("hello");
    auto oFront = CGameObject::create("front");
    oFront->setLocalPosition({0, 0, -1});
    oFront->addComponent<CSpriteRenderer>()->setSprite(spriteOf(100, 100, "front"));
    // Created after "front" yet drawn before it, because z 0 lies behind z -1 and creation order
    // only settles ties.
    auto oBeforeFront = CGameObject::create("same_z_later");
    oBeforeFront->addComponent<CSpriteRenderer>()->setSprite(spriteOf(100, 100, "same_z_later"));
    auto oHidden = CGameObject::create("hidden");
    oHidden->addComponent<CSpriteRenderer>()->setSprite(spriteOf(100, 100, "hidden"));
    // Two separate ways to stay out of the frame are covered: an inactive object here, and an
    // active one whose renderer is invisible below.
    oHidden->setActive(false);
    auto oInvisible = CGameObject::create("invisible");
    auto* pInvisible = oInvisible->addComponent<CSpriteRenderer>();
    pInvisible->setSprite(spriteOf(100, 100, "invisible"));
    pInvisible->setVisible(false);

    CScene::tick(0.016f);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"back", "panel", "hello", "same_z_later", "front"}));

    // At equal z a larger sorting order draws later.
    oPanel->getComponent<CSpriteRenderer>()->setSortingOrder(1);
    CScene::tick(0.016f);
    // The panel moves past its own child, so the label doesn't take over its parent's sorting
    // order. "front" still comes last with order 0, since z is compared first.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"back", "hello", "same_z_later", "panel", "front"}));
    oPanel->getComponent<CSpriteRenderer>()->setSortingOrder(0);

    // A destroyed panel is gone from the frame in which it was destroyed.
    oPanel->destroy();
    CScene::tick(0.016f);
    // "hello" is missing too: destroying the panel takes its child along.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"back", "same_z_later", "front"}));
}

TEST_F(SceneTest, DrawItemsCarryWorldRectTintMaterialAndTextEffect) {
    auto oParent = CGameObject::create("parent");
    oParent->setLocalScale({2, 2, 1});
    oParent->setLocalPosition({1, 0, 0});
    auto oButton = CGameObject::create("button", oParent.get());
    auto* pSprite = oButton->addComponent<CSpriteRenderer>();
    pSprite->setSprite(spriteOf(200, 100));
    pSprite->setColor({1, 1, 1, 0.5f});
    auto pDesaturate = std::make_shared<CMaterial>();
    pDesaturate->szPath = "shaders/saturation";
    pDesaturate->bDesaturate = true;
    pSprite->setMaterial(pDesaturate);
    // A second renderer on the same object yields an item of its own, after the sprite's, which is
    // why the sprite is read at index 0 and the text at index 1.
    auto* pText = oButton->addComponent<CText>();
    pText->setText("PLAY");
    pText->setFontSize(0.5f);
    pText->setBoxSize({3, 1});
    pText->setEffect(ETextEffect::Outline);
    pText->setEffectColor({0, 0, 0, 1});

    CScene::tick(0.016f);
    const auto& aItems = CRenderer::lastFrame().aItems;
    ASSERT_EQ(aItems.size(), 2u);
    const CDrawSprite& s = aItems[0].oSprite;
    EXPECT_FLOAT_EQ(s.rWorld.x, -1.0f);  // 2 x 1 units, doubled, centred on x = 1
    EXPECT_FLOAT_EQ(s.rWorld.y, -1.0f);
    EXPECT_FLOAT_EQ(s.rWorld.width, 4.0f);
    EXPECT_FLOAT_EQ(s.rWorld.height, 2.0f);
    EXPECT_EQ(s.cTint, (Color{1, 1, 1, 0.5f}));
    EXPECT_TRUE(s.bDesaturated);
    const CDrawText& t = aItems[1].oText;
    EXPECT_EQ(aItems[1].eKind, CDrawItem::EKind::Text);
    // The parent's scale of 2 reaches the text as well: font size 0.5 becomes 1, and the box width
    // 3 becomes 6.
    EXPECT_FLOAT_EQ(t.fFontSize, 1.0f);
    EXPECT_FLOAT_EQ(t.rWorld.width, 6.0f);
    EXPECT_EQ(t.eEffect, ETextEffect::Outline);

    pSprite->setMaterial(nullptr);  // the default look
    // Only the switch is turned off; the outline stays set, yet the item must report no effect.
    pText->setEffectEnabled(false);
    CScene::tick(0.016f);
    EXPECT_FALSE(CRenderer::lastFrame().aItems[0].oSprite.bDesaturated);
    EXPECT_EQ(CRenderer::lastFrame().aItems[1].oText.eEffect, ETextEffect::None);
}

TEST_F(SceneTest, GuiLabelsLayOutBelowTheLastExplicitLabel) {
    auto oMeter = CGameObject::create("meter");
    oMeter->addComponent<CLabels>();
    CScene::tick(0.016f);  // starts; onGUI runs in this tick already
    CScene::tick(0.016f);
    const auto& aLabels = CRenderer::lastFrame().aLabels;
    ASSERT_EQ(aLabels.size(), 3u);  // one pass's labels, not accumulated
    EXPECT_EQ(aLabels[0].szText, "Version\n60 fps");
    EXPECT_EQ(aLabels[0].iFontSize, 57);
    // Layout labels take their left edge from the explicit label, which was placed at x = 120.
    EXPECT_FLOAT_EQ(aLabels[1].rPixels.x, 120.0f);
    // Below the two lines the explicit label shows, not its 38-pixel rectangle.
    EXPECT_GE(aLabels[1].rPixels.y, 2 * 57.0f);
    // Each layout label starts where the one before it ends, without a gap.
    EXPECT_FLOAT_EQ(aLabels[2].rPixels.y, aLabels[1].rPixels.y + aLabels[1].rPixels.height);
    EXPECT_GE(aLabels[1].rPixels.height, 20.0f);

    oMeter->setActive(false);  // draws only while its object is active
    CScene::tick(0.016f);
    EXPECT_TRUE(CRenderer::lastFrame().aLabels.empty());
    CGui::label(Rect{0, 0, 1, 1}, "outside", 10, Color{});  // outside the pass: dropped
    CScene::tick(0.016f);
    EXPECT_TRUE(CRenderer::lastFrame().aLabels.empty());
}

// One root's tree as a frame would draw it, without a tick and without the
// other roots; the preparer hears of a drawing to come until it is taken away.
TEST_F(SceneTest, DrawListOfOneTreeAndThePreparerThatHearsOfIt) {
    // Created first and at the same z as the panel, so it would show up in the names below if the
    // list took in other roots.
    auto oOther = CGameObject::create("other");
    oOther->addComponent<CSpriteRenderer>()->setSprite(spriteOf(100, 100, "other"));
    auto oPanel = CGameObject::create("panel");
    oPanel->addComponent<CSpriteRenderer>()->setSprite(spriteOf(100, 100, "panel"));
    auto oFront = CGameObject::create("front", oPanel.get());
    oFront->setLocalPosition({1, 0, -1});
    oFront->addComponent<CText>()->setText("front");
    auto oBack = CGameObject::create("back", oPanel.get());
    oBack->setLocalPosition({0, 0, 1});
    oBack->addComponent<CSpriteRenderer>()->setSprite(spriteOf(100, 100, "back"));
    CGameObject::create("hidden", oPanel.get())->setActive(false);

    const CDrawList oList = CRenderer::drawListOf(*oPanel);
    std::vector<std::string> aNames;
    for (const auto& o : oList.aItems)
        aNames.push_back(o.eKind == CDrawItem::EKind::Sprite ? o.oSprite.pSprite->szPath : o.oText.szText);
    // Children sort around their parent by z: "back" at 1, the panel at 0, "front" at -1.
    EXPECT_EQ(aNames, (std::vector<std::string>{"back", "panel", "front"}));
    EXPECT_TRUE(CRenderer::lastFrame().aItems.empty());  // nothing was drawn
    // With the other root gone, the next frame holds the panel's tree alone and can be compared
    // with the list index by index.
    oOther->destroy();
    CScene::tick(0.016f);
    // Stops the test on a mismatch, as the loop uses one index for both lists.
    ASSERT_EQ(CRenderer::lastFrame().aItems.size(), oList.aItems.size());
    for (std::size_t i = 0; i < oList.aItems.size(); ++i) {
        const Rect a = CRenderer::lastFrame().aItems[i].eKind == CDrawItem::EKind::Sprite
                           ? CRenderer::lastFrame().aItems[i].oSprite.rWorld
                           : CRenderer::lastFrame().aItems[i].oText.rWorld;
        const Rect b = oList.aItems[i].eKind == CDrawItem::EKind::Sprite ? oList.aItems[i].oSprite.rWorld
                                                                         : oList.aItems[i].oText.rWorld;
        // Compares exactly, without a tolerance: the list has to give the very rectangles the
        // frame gives. As vectors, all four values are printed on a failure.
        EXPECT_EQ(std::vector<float>({a.x, a.y, a.width, a.height}), std::vector<float>({b.x, b.y, b.width, b.height}))
            << "item " << i;
    }

    int iHeard = 0;
    // Adds up item counts rather than calls, so the final 3 proves both that the whole list
    // arrived and that it came once; a second delivery would make 6.
    CRenderer::setPreparer([&](CDrawList o) { iHeard += static_cast<int>(o.aItems.size()); });
    CRenderer::prepare(oList);
    // The preparer holds a reference to the local iHeard, so it must be removed before the test
    // returns.
    CRenderer::setPreparer(nullptr);
    CRenderer::prepare(oList);
    EXPECT_EQ(iHeard, 3);
}
