/*
 * Checks that ObservingEvent emits changed with the key, the new value and the old value only when
 * a key's stored value really changes. Removing a present key counts as a change to a null value.
 * Empty text is treated as distinct from an absent key.
 */
#include "platform/ObservingEvent.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct EventStep {
    const char* what;
    QString value; // null: remove the key
    bool announced;
    QString old;
};

TEST(ObservingEventTest, OnlyAChangeIsAnnounced) {
    ObservingEvent events;
    QSignalSpy spy(&events, &ObservingEvent::changed);
    // The steps act in order on one key, so each expectation depends on the state left by the step
    // before. "empty text on an absent key" follows the two removals.
    const EventStep steps[] = {
        {"first set", "0", true, QString()},
        {"the same value again", "0", false, {}},
        {"another value", "2", true, "0"},
        {"back", "0", true, "2"},
        {"removal", QString(), true, "0"},
        {"removal of an absent key", QString(), false, {}},
        {"empty text on an absent key", "", true, QString()},
        {"empty text again", "", false, {}},
    };
    for (const EventStep& step : steps) {
        SCOPED_TRACE(step.what);
        // The spy is cleared each time, so the count is for this step alone.
        spy.clear();
        if (step.value.isNull())
            events.removeValue("onShowDownloadOnlyChanged");
        else
            events.setValue("onShowDownloadOnlyChanged", step.value);
        ASSERT_EQ(spy.count(), step.announced ? 1 : 0);
        if (!step.announced)
            continue;
        EXPECT_EQ(spy[0][0].toString(), "onShowDownloadOnlyChanged");
        EXPECT_EQ(spy[0][1].toString(), step.value);
        EXPECT_EQ(spy[0][2].toString(), step.old);
        // QString() and "" compare equal, so nullness is checked on its own. The old value for a
        // key that was absent must be null, not empty.
        EXPECT_EQ(spy[0][2].toString().isNull(), step.old.isNull());
    }
}

} // namespace
