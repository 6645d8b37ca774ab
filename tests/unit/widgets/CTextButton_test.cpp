// Text button: pressed image, absolute scale, run-time label.
#include "widgets/CTextButton.h"

#include "WidgetFixture.h"

namespace {

// Each test runs on a new fixture object, so rec starts empty and no calls carry over between
// tests.
class CTextButtonTest : public WidgetTest {
protected:
    // Runs one frame before the two images are assigned, so they are set after the button's first
    // activation. Each slot then gets a recorder tagged with its own number, which makes
    // rec.aCalls a log in firing order: "0" is the press, "1" the release.
    CTextButton* makeButton() {
        CTextButton* p = makeWidget<CTextButton>();
        advanceFrames(1);
        p->_oButState0 = CResources::loadSpriteInstance("sprites/but_pause");
        p->_oButState1 = CResources::loadSpriteInstance("sprites/but_exit");
        for (int i = 0; i < CTextButton::NUM_EVENTS; ++i) p->addEventListener(i, rec.on(std::to_string(i)));
        return p;
    }
    // The listeners capture this object's address, so it has to stay in place for as long as a
    // button can still fire.
    Recorder rec;
};

TEST_F(CTextButtonTest, PressShowsThePressedImageAndLeavingRestoresIt) {
    CTextButton* p = makeButton();
    auto* pRenderer = p->gameObject()->getComponent<CSpriteRenderer>();
    pressAt(CENTRE);
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0"}));
    EXPECT_EQ(pressSounds(), 1);
    EXPECT_EQ(pRenderer->sprite(), p->_oButState1);
    EXPECT_EQ(p->gameObject()->localScale(), (Vec3{0.9f, 0.9f, 1.0f}));
    // The hit area is 0.9 wide and centred on the origin, so it ends at 0.45; AWAY at (3, 5) is
    // well outside it.
    moveTo(AWAY);
    EXPECT_EQ(pRenderer->sprite(), p->_oButState0);
    EXPECT_EQ(p->gameObject()->localScale(), (Vec3{1, 1, 1}));
    release();
    // The list still holds just the press: neither sliding off nor the release elsewhere adds an
    // entry.
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0"}));
}

TEST_F(CTextButtonTest, ReleaseShowsTheNormalImageAndFires) {
    CTextButton* p = makeButton();
    pressAt(CENTRE);
    release();
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(p->gameObject()->getComponent<CSpriteRenderer>()->sprite(), p->_oButState0);
    EXPECT_EQ(p->gameObject()->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(CTextButtonTest, ReleaseOverItAfterAPressElsewhereFiresOnlyTheRelease) {
    CTextButton* p = makeButton();
    pressAt(AWAY);
    // Each pointer helper runs its own frame, so the button sees a held pointer arrive before the
    // release comes.
    moveTo(CENTRE);
    release();
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"1"}));
    EXPECT_EQ(pressSounds(), 0);
    EXPECT_EQ(p->gameObject()->getComponent<CSpriteRenderer>()->sprite(), p->_oButState0);
}

TEST_F(CTextButtonTest, DisabledKeepsItsLookButIgnoresThePointer) {
    CTextButton* p = makeButton();
    p->enable(false);
    // The disabled text button gets no material, whereas a disabled CToggle gets a desaturating
    // one.
    EXPECT_FALSE(p->gameObject()->getComponent<CSpriteRenderer>()->material());
    pressAt(CENTRE);
    release();
    EXPECT_TRUE(rec.aCalls.empty());
    EXPECT_EQ(pressSounds(), 0);
}

TEST_F(CTextButtonTest, AddTextBuildsAScaledLabelWithColours) {
    CTextButton* p = makeButton();
    p->addText("PLAY", 1.5f, "prefab/TextButtonLabel", "#FF8000", std::optional<std::string>("#2E1F66"));
    ASSERT_TRUE(p->_oText);
    EXPECT_EQ(p->_oText->parent(), p->gameObject());
    EXPECT_EQ(p->_oText->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(p->_oText->localScale().x, 1.5f);
    EXPECT_EQ(p->_oText->localScale().y, 1.5f);
    CText* pText = p->labelText();
    // Stops the test here on a null label, before the lines below dereference it.
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->text(), "PLAY");
    // FF and 00 give exactly 1 and 0, so plain equality works. 80 is 128 / 255, about 0.502, and
    // 2E is 46 / 255, about 0.180; both are rounded and need the float comparison.
    EXPECT_EQ(pText->color().r, 1.0f);
    EXPECT_FLOAT_EQ(pText->color().g, 128.0f / 255.0f);
    EXPECT_EQ(pText->color().b, 0.0f);
    EXPECT_TRUE(pText->effectEnabled());
    EXPECT_FLOAT_EQ(pText->effectColor().r, 0x2E / 255.0f);
}

TEST_F(CTextButtonTest, AddTextWithoutOutlineColourSwitchesTheOutlineOff) {
    CTextButton* p = makeButton();
    p->addText("GO", 1.0f, "prefab/TextButtonLabel", "white", std::nullopt);
    ASSERT_NE(p->labelText(), nullptr);
    EXPECT_EQ(p->labelText()->color(), (Color{1, 1, 1, 1}));
    EXPECT_FALSE(p->labelText()->effectEnabled());
}

TEST_F(CTextButtonTest, LabelColoursAreReadAsHtmlColourStrings) {
    // Short forms double each digit, so F80 reads as FF 88 00. A fourth pair is alpha: 80 gives
    // 128 / 255. Names ignore case, and "green" is half intensity (128) while "lime" is the full
    // 255.
    const struct {
        const char* szColor;
        Color cExpected;
    } aCases[] = {
        {"#F80", {1, 0x88 / 255.0f, 0, 1}},
        {"#ff800080", {1, 0x80 / 255.0f, 0, 0x80 / 255.0f}},
        {"green", {0, 0x80 / 255.0f, 0, 1}},
        {"Yellow", {1, 1, 0, 1}},
        {"lime", {0, 1, 0, 1}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szColor);
        // Buttons from earlier rounds stay in the scene at the same spot, which does no harm
        // because this test never uses the pointer.
        CTextButton* p = makeButton();
        p->addText("GO", 1.0f, "prefab/TextButtonLabel", c.szColor, std::optional<std::string>(c.szColor));
        // A failed assertion leaves the whole test, so the remaining colours are then not tried.
        ASSERT_NE(p->labelText(), nullptr);
        EXPECT_EQ(p->labelText()->color(), c.cExpected);
        EXPECT_EQ(p->labelText()->effectColor(), c.cExpected);
    }
}

TEST_F(CTextButtonTest, AddTextWithAMissingTemplateLogsAndBuildsNothing) {
    CTextButton* p = makeButton();
    p->addText("GO", 1.0f, "prefab/NoSuchLabel", "white", std::nullopt);
    EXPECT_FALSE(p->_oText);
    EXPECT_TRUE(logContains("label template prefab/NoSuchLabel not found")) << logText();
}

}  // namespace
