// What the three touch widgets share: empty callback slots are skipped while
// every press still sounds.
#include "WidgetFixture.h"
#include "core/settings.h"
#include "widgets/CGfxButton.h"
#include "widgets/CTextButton.h"
#include "widgets/CToggle.h"

namespace {

template <class W>
class WidgetSlotsTest : public WidgetTest {};

using Widgets = ::testing::Types<CGfxButton, CToggle, CTextButton>;
TYPED_TEST_SUITE(WidgetSlotsTest, Widgets);

TYPED_TEST(WidgetSlotsTest, EmptySlotsAreSkippedButEveryPressSounds) {
    this->template makeWidget<TypeParam>();
    this->advanceFrames(1);  // first activation
    this->pressAt(WidgetTest::CENTRE);
    this->release();
    EXPECT_EQ(this->pressSounds(), 1);

    // A callback on the release slot alone: the press still sounds, the
    // release calls back once with the other slots left empty.
    auto* pWidget = this->template makeWidget<TypeParam>("second", {0.0f, 3.0f, 0.0f});
    this->advanceFrames(1);
    WidgetTest::Recorder rec;
    pWidget->addEventListener(settings::ON_MOUSE_UP, rec.on("up"));
    this->pressAt({0.0f, 3.0f});
    this->moveTo(WidgetTest::AWAY);
    this->release();
    this->pressAt({0.0f, 3.0f});
    this->release();
    EXPECT_EQ(this->pressSounds(), 3);
    EXPECT_EQ(rec.aCalls, std::vector<std::string>{"up"});
}

}  // namespace
