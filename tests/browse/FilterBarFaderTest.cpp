#include "browse/FilterBarFader.h"
#include "platform/ManualClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class FilterBarFaderTest : public ::testing::Test {
protected:
    ManualClock clock;
    FilterBarFader fader{clock};
    QSignalSpy changes{&fader, &FilterBarFader::alphaChanged};

    // The last (alpha, duration) reported.
    std::pair<double, int> last() const {
        const QList<QVariant> args = changes.last();
        return {args.at(0).toDouble(), args.at(1).toInt()};
    }
};

TEST_F(FilterBarFaderTest, StartsHiddenAndAPullOfFiftyPointsOrLessShowsNothing) {
    EXPECT_EQ(fader.alpha(), 0.0);
    fader.dragged(-50);
    fader.dragged(50);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(fader.isFadeOutArmed());
}

TEST_F(FilterBarFaderTest, PullShowsTheBarForFiveSeconds) {
    fader.dragged(-51);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(last(), std::make_pair(FilterBarFader::kShownAlpha, 500));
    // Further reports of the same pull change nothing.
    fader.dragged(-80);
    EXPECT_EQ(changes.count(), 1);

    clock.advance(4999);
    EXPECT_EQ(fader.alpha(), FilterBarFader::kShownAlpha);
    clock.advance(1);
    EXPECT_EQ(fader.alpha(), 0.0);
    EXPECT_EQ(last(), std::make_pair(0.0, 800));
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST_F(FilterBarFaderTest, ChoosingAFilterKeepsTheBarFiveSecondsAfterTheChoice) {
    fader.dragged(-60);
    clock.advance(4000);
    fader.filterChanged();
    clock.advance(4000); // 8 s after the pull, 4 s after the choice
    EXPECT_EQ(fader.alpha(), FilterBarFader::kShownAlpha);
    clock.advance(1000);
    EXPECT_EQ(fader.alpha(), 0.0);
}

// With "Video" or "Downloaded" on, the bar keeps the chosen segment in sight
// (an empty list would otherwise give no reason); "all" lets it go again.
TEST_F(FilterBarFaderTest, AFilterOtherThanAllKeepsTheBarShown) {
    fader.filterChanged(true);
    EXPECT_EQ(fader.alpha(), FilterBarFader::kShownAlpha);
    clock.advance(60000);
    fader.dragged(200); // pushing the list up
    clock.advance(60000);
    EXPECT_EQ(fader.alpha(), FilterBarFader::kShownAlpha);
    fader.hideNow();           // the screen goes
    fader.filterChanged(true); // and comes back with the filter on
    EXPECT_EQ(fader.alpha(), FilterBarFader::kShownAlpha);

    fader.filterChanged(false);
    clock.advance(4999);
    EXPECT_EQ(fader.alpha(), FilterBarFader::kShownAlpha);
    clock.advance(1);
    EXPECT_EQ(fader.alpha(), 0.0);
}

TEST_F(FilterBarFaderTest, PushingTheListUpHidesTheBarAndDisarmsTheFadeOut) {
    fader.dragged(-60);
    fader.dragged(51);
    EXPECT_EQ(fader.alpha(), 0.0);
    EXPECT_EQ(last(), std::make_pair(0.0, 800));
    EXPECT_FALSE(fader.isFadeOutArmed());
    // Pushing up a hidden bar reports nothing more.
    const int before = changes.count();
    fader.dragged(90);
    EXPECT_EQ(changes.count(), before);
}

TEST_F(FilterBarFaderTest, FadeOutTimerOfAHiddenBarChangesNothing) {
    fader.filterChanged();
    clock.advance(FilterBarFader::kFadeOutDelayMs);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(FilterBarFaderTest, DisappearingHidesAtOnce) {
    fader.dragged(-60);
    fader.hideNow();
    EXPECT_EQ(last(), std::make_pair(0.0, 0));
    // The pending fade-out finds nothing to hide.
    clock.advance(FilterBarFader::kFadeOutDelayMs);
    EXPECT_EQ(last(), std::make_pair(0.0, 0));
}

} // namespace
