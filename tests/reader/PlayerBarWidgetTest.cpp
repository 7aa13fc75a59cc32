#include "PlayerBarFixture.h"

#include "platform/Accessible.h"
#include "platform/ImageButton.h"
#include "reader/PlayerBar.h"
#include "reader/PlayerBarLayout.h"

#include <QLabel>
#include <QSlider>
#include <QTest>

namespace {

class PlayerBarWidgetTest : public PlayerBarFixture {
protected:
    void SetUp() override {
        PlayerBarFixture::SetUp();
        bar = std::make_unique<PlayerBar>();
        bar->resize(320, 75);
        bar->connectTo(*controller);
        bar->show();
    }
    void TearDown() override { bar.reset(); }

    std::unique_ptr<PlayerBar> bar;
};

} // namespace

TEST_F(PlayerBarWidgetTest, ShowsTheSevenButtonsOfTheSettingInTheirSlots) {
    gVars->setSettingItemValue("general", "playerBar", QString(), 11); // layout 12
    controller->layoutPlayerBar();
    const QStringList ids{"favorite", "translate", "video", "play", "next", "rewind10", "rewind5"};
    const auto frames = PlayerBarLayout::slotFrames(320);
    for (int i = 0; i < ids.size(); ++i) {
        ImageButton* button = bar->button(ids[i]);
        EXPECT_TRUE(button->isVisible()) << ids[i].toStdString();
        EXPECT_EQ(button->pos(), QPoint(qRound(frames[i].x()), 33)) << ids[i].toStdString();
    }
    for (const char* id : {"startLoop", "endLoop", "replay", "rewind20"})
        EXPECT_FALSE(bar->button(id)->isVisible()) << id;

    // A wider window moves the slots with it.
    bar->resize(640, 75);
    EXPECT_EQ(bar->button("favorite")->x(), qRound(PlayerBarLayout::slotFrames(640)[0].x()));
}

TEST_F(PlayerBarWidgetTest, ButtonsAreNamedByTheirStateImage) {
    EXPECT_TRUE(Accessible::unnamedControls(bar.get()).isEmpty())
        << Accessible::unnamedControls(bar.get()).join(", ").toStdString();
    ImageButton* play = bar->button("play");
    EXPECT_EQ(play->accessibleName(), "play");
    EXPECT_EQ(bar->button("setting")->accessibleName(), "Settings");
}

TEST_F(PlayerBarWidgetTest, PressesReachTheControllerAndItsStateComesBack) {
    ImageButton* play = bar->button("play");
    ASSERT_TRUE(play->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(play->imageName(), "pause");
    EXPECT_EQ(play->accessibleName(), "pause");
    ASSERT_NE(current(), nullptr);

    controller->replayButtonPressed();
    EXPECT_TRUE(bar->replayLabel()->isVisibleTo(bar.get()));
    EXPECT_EQ(bar->replayLabel()->text(), "1");
    EXPECT_EQ(bar->button("replay")->accessibleName(), "replayX");

    current()->reportTime(50);
    EXPECT_EQ(bar->currentPlayTime()->text(), "00:50");
    EXPECT_EQ(bar->totalPlayTime()->text(), "01:40");
    EXPECT_EQ(bar->progressSlider()->value(), 500);

    bar->button("setting")->click();
    EXPECT_TRUE(hooksCalled.contains("openSettings"));
}

TEST_F(PlayerBarWidgetTest, KeysOnTheSliderSeekLikeADrag) {
    controller->playButtonPressed();
    current()->reportTime(50);
    QSlider* slider = bar->progressSlider();
    ASSERT_TRUE(slider->isEnabled());
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(log->calls.last(), "1 seek 55.0");
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(log->calls.last(), "1 seek 0.0");
}
