/*
 * Tests the reminder's pure helpers, time parsing and next-fire computation, and then how
 * startLocalNotification turns the "localNotificationTime" item of the "general" settings into
 * scheduled in-app notifications. The fixture starts the globals in a test environment and swaps
 * in its own copy of that item, so every test begins with the reminder on at "07:30". setReminder
 * rewrites the on flag and the time string. Each test then arms again and reads the recording
 * notification scheduler.
 */
#include "core/StudyReminder.h"
#include "core/GlobalVariables.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Splits an ISO-like "yyyy-MM-ddTHH:mm:ss.zzz" string: the first ten characters are the date, and
// everything after the 'T' at index 10 is the time with milliseconds. For example,
// "2024-05-10T07:30:00.900" becomes 07:30:00.900 in the given zone.
QDateTime at(const char* text, const QTimeZone& zone) {
    return QDateTime(QDate::fromString(QString(text).left(10), Qt::ISODate),
                     QTime::fromString(QString(text).mid(11), Qt::ISODateWithMs), zone);
}

} // namespace

// Only H:M with one- or two-digit fields in range is accepted. Seconds, a missing colon or
// minutes, a sign, 24 or 60, and empty text all yield no value.
TEST(StudyReminder, ParsesHoursAndMinutesOnly) {
    struct Case {
        const char* text;
        QTime expected; // invalid: unparsable
    } cases[] = {
        {"07:30", QTime(7, 30)}, {"7:5", QTime(7, 5)},
        {"00:00", QTime(0, 0)},  {"23:59", QTime(23, 59)},
        {"24:00", QTime()},      {"12:60", QTime()},
        {"ab:cd", QTime()},      {"0730", QTime()},
        {"07:30:00", QTime()},   {"", QTime()},
        {"-1:30", QTime()},      {"07:", QTime()},
    };
    for (const Case& c : cases) {
        const std::optional<QTime> t = StudyReminder::parseTime(c.text);
        // Presence must match the expected validity. The value is compared only when both exist,
        // so an empty optional is never dereferenced.
        EXPECT_EQ(t.has_value(), c.expected.isValid()) << c.text;
        if (t && c.expected.isValid()) {
            EXPECT_EQ(*t, c.expected) << c.text;
        }
    }
}

// Today's wall-clock time is chosen unless it is already a whole second or more past, otherwise
// the same wall-clock time on the next calendar day. This holds across a year end and the Berlin
// summer-time switches.
TEST(StudyReminder, FiresTodayOrOnTheNextCalendarDay) {
    const QTimeZone berlin("Europe/Berlin");
    // Every case depends on this zone's rules, so the test stops here if the zone is unavailable.
    ASSERT_TRUE(berlin.isValid());
    struct Case {
        const char* now;
        QTime time;
        const char* expected;
    } cases[] = {
        {"2024-05-10T08:00:00.000", QTime(7, 30), "2024-05-11T07:30:00.000"},
        {"2024-05-10T07:00:00.000", QTime(7, 30), "2024-05-10T07:30:00.000"},
        // Less than a whole second past still counts as today.
        {"2024-05-10T07:30:00.900", QTime(7, 30), "2024-05-10T07:30:00.000"},
        {"2024-05-10T07:30:01.000", QTime(7, 30), "2024-05-11T07:30:00.000"},
        {"2024-12-31T23:00:00.000", QTime(20, 0), "2025-01-01T20:00:00.000"},
        // Across the changes to and from summer time the wall-clock time holds
        // (23 and 25 hours later, not 24).
        {"2024-03-30T21:00:00.000", QTime(20, 0), "2024-03-31T20:00:00.000"},
        {"2024-10-26T21:00:00.000", QTime(20, 0), "2024-10-27T20:00:00.000"},
    };
    for (const Case& c : cases) {
        const QDateTime fire = StudyReminder::nextFireDate(c.time, at(c.now, berlin), berlin);
        EXPECT_EQ(fire, at(c.expected, berlin)) << c.now;
        // Converting back to Berlin time checks the hour itself, not just the instant, so a result
        // shifted by the summer-time offset would fail here.
        EXPECT_EQ(fire.toTimeZone(berlin).time(), c.time) << c.now;
    }
    // From 20:00 on 30 March to 20:00 on 31 March spans the switch to summer time. The gap is 23 ×
    // 3600 = 82800 seconds, not 86400, which shows the day is advanced by calendar rather than by
    // adding 24 hours.
    const QDateTime springBase = at("2024-03-30T20:00:00.000", berlin);
    EXPECT_EQ(springBase.secsTo(StudyReminder::nextFireDate(
                  QTime(20, 0), at("2024-03-30T21:00:00.000", berlin), berlin)),
              23 * 3600);
}

class StudyReminderArming : public ::testing::Test {
protected:
    TestEnvironment env;
    GlobalVariables* g = nullptr;

    void SetUp() override {
        g = &env.startGlobals();
        // Start-up's upgrade created the item with a drawn time; use our own.
        QVariantList general;
        // Every other item of "general" is kept and the existing reminder item is dropped. After
        // the append there is exactly one reminder item, and it is last, which
        // NoSettingCancelsEverything relies on.
        for (const QVariant& item : g->settings().userSettings.value("general").toList())
            if (item.toMap().value("key") != "localNotificationTime")
                general.append(item);
        // "value" is the on switch and "stringValue" the H:M time, so arming with these schedules
        // 07:30.
        general.append(QVariantMap{{"key", "localNotificationTime"},
                                   {"bool", true},
                                   {"value", true},
                                   {"type", qint64(5)},
                                   {"title", "Study Reminder"},
                                   {"detail", "Remind me at %@"},
                                   {"stringValue", "07:30"},
                                   {"stringDisabled", "No selection"}});
        g->settings().userSettings.insert("general", general);
    }

    // The empty field name stores the on flag, and "stringValue" stores the time text.
    void setReminder(const QVariant& on, const QString& time) {
        g->setSettingItemValue("general", "localNotificationTime", {}, on);
        g->setSettingItemValue("general", "localNotificationTime", "stringValue", time);
    }
};

TEST_F(StudyReminderArming, SchedulesOneDailyReminderAtTheStoredTime) {
    g->startLocalNotification();
    // Arming twice must replace the reminder, not add a second one.
    g->startLocalNotification();
    const auto scheduled = env.notifications().scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    const LocalNotification& n = scheduled[0];
    const QDateTime now = env.clock().now();
    EXPECT_EQ(n.fireDate.toTimeZone(QTimeZone::systemTimeZone()).time(), QTime(7, 30));
    // The lower bound allows for the sub-second grace. The upper bound of 25 hours allows for a
    // day lengthened by the end of summer time.
    EXPECT_GE(n.fireDate, now.addSecs(-1));
    EXPECT_LE(n.fireDate, now.addSecs(25 * 3600));
    EXPECT_TRUE(n.repeatsDaily);
    EXPECT_TRUE(n.defaultSound);
    EXPECT_EQ(n.alertBody, "It's time to learn english");
    EXPECT_EQ(n.alertAction, "Launch");
    EXPECT_EQ(n.timeZone, QTimeZone::systemTimeZone());
}

TEST_F(StudyReminderArming, SwitchingOffCancels) {
    g->startLocalNotification();
    setReminder(false, "07:30");
    g->startLocalNotification();
    EXPECT_TRUE(env.notifications().scheduled().empty());
}

TEST_F(StudyReminderArming, UnparsableTimeLeavesTheEarlierReminder) {
    g->startLocalNotification();
    const QDateTime earlier = env.notifications().scheduled().at(0).fireDate;
    // Each of these fails to parse. Arming with one must keep the reminder scheduled before it,
    // with the same fire date.
    for (const char* bad : {"0730", "ab:cd", "25:00", ""}) {
        setReminder(true, bad);
        g->startLocalNotification();
        ASSERT_EQ(env.notifications().scheduled().size(), 1u) << bad;
        EXPECT_EQ(env.notifications().scheduled()[0].fireDate, earlier) << bad;
    }
}

TEST_F(StudyReminderArming, NoSettingCancelsEverything) {
    g->startLocalNotification();
    QVariantList general = g->settings().userSettings.value("general").toList();
    // Drops the reminder item appended in SetUp. With no item at all, arming must cancel every
    // scheduled notification.
    general.removeLast();
    g->settings().userSettings.insert("general", general);
    g->startLocalNotification();
    EXPECT_TRUE(env.notifications().scheduled().empty());
}
