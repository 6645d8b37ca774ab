// Two-state switch: flips on release, absolute press scale, state images.
#include "widgets/CToggle.h"

#include "WidgetFixture.h"
#include "core/settings.h"

namespace {

class CToggleTest : public WidgetTest {
protected:
    // Tags the recorders with the slot numbers as strings, so a test can compare the complete
    // firing order with one list.
    CToggle* makeToggle() {
        CToggle* p = makeWidget<CToggle>();
        advanceFrames(1);  // first activation switches press scaling on
        for (int i = 0; i < CToggle::NUM_EVENTS; ++i) p->addEventListener(i, rec.on(std::to_string(i)));
        return p;
    }
    Recorder rec;
};

TEST_F(CToggleTest, PressSlideOffAndReleaseElsewhereDoesNotFlip) {
    CToggle* p = makeToggle();
    // A precondition: with press scaling off, the 0.9 check below would fail for a reason
    // unrelated to the pointer.
    ASSERT_TRUE(p->_bScale);
    pressAt(CENTRE);
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0"}));
    EXPECT_EQ(pressSounds(), 1);
    EXPECT_EQ(p->gameObject()->localScale(), (Vec3{0.9f, 0.9f, 1.0f}));
    moveTo(AWAY);
    EXPECT_EQ(p->gameObject()->localScale(), (Vec3{1, 1, 1}));
    release();
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0"})) << "a toggle fires no ON_MOUSE_OUT";
    EXPECT_FALSE(p->getState());
}

TEST_F(CToggleTest, ReleaseOverItFlipsBeforeTheCallbackRuns) {
    CToggle* p = makeToggle();
    p->changeSprite("sprites/but_pause");
    // Has to follow changeSprite, which gives both states the same image. Without a different
    // image for false, the sprite checks below could not tell the states apart.
    p->_oButStateFalse = CResources::loadSpriteInstance("sprites/but_exit");
    std::vector<bool> aSeen;
    p->addEventListener(settings::ON_MOUSE_UP,
                        ActionWithParam::free([&](const CParamList*) { aSeen.push_back(p->getState()); }));
    pressAt(AWAY);
    moveTo(CENTRE);
    release();
    // The callback reads the state itself, so true here proves that the flip from false came
    // before the call.
    EXPECT_EQ(aSeen, std::vector<bool>{true});
    EXPECT_EQ(pressSounds(), 0);
    auto* pRenderer = p->gameObject()->getComponent<CSpriteRenderer>();
    EXPECT_EQ(pRenderer->sprite(), p->_oButStateTrue);
    // A full press and release this time: the second flip goes from true back to false.
    pressAt(CENTRE);
    release();
    EXPECT_EQ(aSeen, (std::vector<bool>{true, false}));
    EXPECT_EQ(pRenderer->sprite(), p->_oButStateFalse);
}

TEST_F(CToggleTest, PressAndReleaseInOneFrameRunThePressStepsThenFlip) {
    CToggle* p = makeToggle();
    std::vector<bool> aSeen;
    // Setting a slot again replaces its listener, so the recorder from makeToggle is gone and this
    // one pushes "1" itself. If both ran, the list below would hold "1" twice.
    p->addEventListener(settings::ON_MOUSE_UP, ActionWithParam::free([&](const CParamList*) {
                            rec.aCalls.push_back("1");
                            aSeen.push_back(p->getState());
                        }));
    // Press and release are queued by hand with one frame after them. The helpers pressAt and
    // release would each run a frame and spread the click over two.
    const Vec2 v = pixelOf(CENTRE);
    CHeadlessInput::simulatePress(v.x, v.y);
    CHeadlessInput::simulateRelease();
    advanceFrames(1);
    EXPECT_EQ(rec.aCalls, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(aSeen, std::vector<bool>{true});
    EXPECT_EQ(pressSounds(), 1);
    EXPECT_EQ(p->gameObject()->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(CToggleTest, ChangeStateShowsTheImageSilently) {
    CToggle* p = makeToggle();
    p->changeSprite("sprites/but_help_icon");
    auto* pRenderer = p->gameObject()->getComponent<CSpriteRenderer>();
    p->changeState(true);
    // The file name is copied while the true image is showing, for comparison after the state has
    // changed.
    const std::string szTrue = pRenderer->sprite()->szFile;
    p->changeState(false);
    EXPECT_EQ(pRenderer->sprite()->szFile, szTrue) << "both states look the same after changeSprite";
    EXPECT_FALSE(p->getState());
    EXPECT_TRUE(rec.aCalls.empty());
    EXPECT_EQ(pressSounds(), 0);
}

TEST_F(CToggleTest, DisabledToggleIsDesaturatedAndIgnoresThePointer) {
    CToggle* p = makeToggle();
    p->enable(false);
    auto* pRenderer = p->gameObject()->getComponent<CSpriteRenderer>();
    // Guards the dereference on the next line.
    ASSERT_TRUE(pRenderer->material());
    EXPECT_TRUE(pRenderer->material()->bDesaturate);
    pressAt(CENTRE);
    release();
    EXPECT_TRUE(rec.aCalls.empty());
    EXPECT_FALSE(p->getState());
    EXPECT_EQ(pressSounds(), 0);
}

TEST_F(CToggleTest, RefusesEventCodesOutsideTheSlots) {
    // Uses makeWidget directly because makeToggle would fill the slots, and the loop below must
    // find them all empty.
    CToggle* p = makeWidget<CToggle>();
    // Valid codes run from 0 to 5, so 6 is the first one past the end.
    p->addEventListener(6, rec.on("bad"));
    EXPECT_TRUE(logContains("CToggle.addEventListener: event code 6 is outside 0..5")) << logText();
    for (const auto& cb : p->_aCbCompleted) EXPECT_FALSE(cb);
}

}  // namespace
