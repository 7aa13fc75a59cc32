/*
 * Checks the three-segment filter bar against a shared ObservingEvent store. A tap on a segment
 * writes that segment's index under SettingBar::kFilterKey, and any write of that key, from any
 * writer, moves the selection. The bar's placement and alpha decide its geometry and whether it is
 * shown. Each fixture test builds a fresh store and a phone-idiom bar, and the tablet test builds
 * its own.
 */
#include "browse/SettingBar.h"
#include "platform/ObservingEvent.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class SettingBarTest : public ::testing::Test {
protected:
    // Finds a segment by its object name filterSegmentN and returns null when no child carries
    // that name, which the first test checks for index 2 before using the others.
    QAbstractButton* segment(int index) {
        return bar.view()->findChild<QAbstractButton*>(QString("filterSegment%1").arg(index));
    }
    ObservingEvent events;
    QWidget host;
    SettingBar bar{&events, DeviceIdiom::Phone};
};

TEST_F(SettingBarTest, SegmentsAreNamedAndStartOnAllArticles) {
    ASSERT_NE(segment(2), nullptr);
    EXPECT_EQ(segment(0)->accessibleName(), "All Articles");
    EXPECT_EQ(segment(1)->accessibleName(), "Video");
    EXPECT_EQ(segment(2)->accessibleName(), "Downloaded");
    EXPECT_EQ(bar.selectedSegmentIndex(), 0);
}

TEST_F(SettingBarTest, ATapWritesTheFilterKey) {
    QSignalSpy spy(&events, &ObservingEvent::changed);
    segment(1)->click();
    EXPECT_EQ(events.value(SettingBar::kFilterKey), "1");
    segment(2)->click();
    EXPECT_EQ(events.value(SettingBar::kFilterKey), "2");
    segment(0)->click();
    EXPECT_EQ(events.value(SettingBar::kFilterKey), "0");
    // Three clicks give three changed signals, so each tap writes the key exactly once.
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(SettingBarTest, FollowsEveryWriterOfTheKey) {
    bar.view();
    events.setValue(SettingBar::kFilterKey, "2");
    EXPECT_EQ(bar.selectedSegmentIndex(), 2);
    // The application becoming active writes "0".
    events.setValue(SettingBar::kFilterKey, "0");
    EXPECT_EQ(bar.selectedSegmentIndex(), 0);
    // A value with no matching segment ("7") leaves the selection where it was, and a write to
    // another key does not touch it either.
    events.setValue(SettingBar::kFilterKey, "7");
    EXPECT_EQ(bar.selectedSegmentIndex(), 0);
    events.setValue("onPlaySoundChanged", "1");
    EXPECT_EQ(bar.selectedSegmentIndex(), 0);
}

TEST_F(SettingBarTest, AHiddenBarTakesNoClicks) {
    bar.view()->setParent(&host);
    bar.placeIn(400);
    // In a 400-wide host the bar is inset by 6 on each side, so it is 400 - 2 * 6 = 388 wide,
    // placed at y -6 and 60 tall.
    EXPECT_EQ(bar.view()->geometry(), QRect(6, -6, 388, 60));
    bar.setAlpha(0.9);
    EXPECT_TRUE(bar.view()->isVisibleTo(&host));
    // An alpha of zero hides the view so it cannot take clicks, while 0.9 keeps it shown.
    bar.setAlpha(0.0);
    EXPECT_FALSE(bar.view()->isVisibleTo(&host));
}

TEST(SettingBarTablet, KeepsItsSizeOnATablet) {
    ObservingEvent events;
    QWidget host;
    SettingBar bar(&events, DeviceIdiom::Tablet);
    bar.view()->setParent(&host);
    bar.placeIn(700);
    // On a tablet the width does not follow the 700-wide host: it stays 308, still inset to x 6.
    EXPECT_EQ(bar.view()->geometry(), QRect(6, -6, 308, 60));
}

} // namespace
