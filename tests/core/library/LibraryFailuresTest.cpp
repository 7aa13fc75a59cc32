/*
 * Checks the failure path of the library query helpers. With the Items, Channels and Publishers
 * tables dropped, each helper must return a LibraryResult that is not ok and holds the default
 * value. Each must also log exactly one warning and carry SQLite's reason in error().
 * LoggedWarnings captures Qt warnings for the span of one call. A last test runs the channel and
 * item queries on an intact library.
 */
#include "core/library/ChannelQueries.h"
#include "core/library/DeviceSearch.h"
#include "core/library/HomeQueries.h"
#include "core/library/ItemQueries.h"
#include "core/library/LibraryQueries.h"
#include "support/LibraryFixture.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Collects the warnings logged while it lives.
class LoggedWarnings {
public:
    // The handler is a lambda without captures so it converts to a QtMessageHandler function
    // pointer. It reaches the list only through the static s_lines, which is set first. Only one
    // instance may live at a time, since a second would take over s_lines.
    LoggedWarnings() {
        s_lines = &lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtWarningMsg && s_lines)
                    *s_lines << message;
            });
    }
    // Restores the handler that was installed before and detaches the list, so later warnings go
    // back to their usual output.
    ~LoggedWarnings() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList lines;

private:
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_previous;
};

// A library whose tables are gone: every statement on them is refused.
class LibraryFailures : public ::testing::Test {
protected:
    // With the three tables gone, any statement naming them fails in SQLite with a "no such table"
    // error.
    void SetUp() override {
        library.db().exec("drop table Items; drop table Channels; drop table Publishers;");
    }
    SQLite::Database& db() { return library.db(); }
    LibraryFixture library;
};

} // namespace

TEST_F(LibraryFailures, ARefusedStatementComesBackFailedWithTheDefaultAndIsLoggedOnce) {
    struct Case {
        const char* name;
        std::function<std::pair<bool, bool>(SQLite::Database&)> call; // ok, default value
    };
    // Pairs ok() with whether value() equals the default the helper should hand back on failure;
    // being generic, one lambda serves every result type.
    const auto check = [](const auto& result, const auto& fallback) {
        return std::make_pair(result.ok(), result.value() == fallback);
    };
    const Case cases[] = {
        {"liveChannels",
         [&](auto& d) { return check(ChannelQueries::liveChannels(d, "1"), QList<ChannelRow>()); }},
        {"channelAt",
         [&](auto& d) {
             return check(ChannelQueries::channelAt(d, "1", 0), std::optional<ChannelRow>());
         }},
        {"channelTitle", [&](auto& d) { return check(ChannelQueries::title(d, "1"), QString()); }},
        {"channelItems",
         [&](auto& d) { return check(ItemQueries::channelItems(d, "1"), ItemRowList()); }},
        {"storedItem",
         [&](auto& d) { return check(ItemQueries::storedItem(d, "g"), std::optional<ItemRow>()); }},
        {"markDeleted", [&](auto& d) { return check(ItemQueries::markDeleted(d, "g"), false); }},
        {"homeRows", [&](auto& d) { return check(HomeQueries::rows(d, 0), ItemRowList()); }},
        {"homeCount", [&](auto& d) { return check(HomeQueries::count(d, 0), 0); }},
        {"search",
         [&](auto& d) { return check(DeviceSearch::search(d, "1", "x"), ItemRowList()); }},
        {"publisherId",
         [&](auto& d) { return check(LibraryQueries::getPublisherById(d, 1), QString()); }},
        {"itemCount", [&](auto& d) { return check(LibraryQueries::getChannelItemCount(d, 1), 0); }},
    };
    // A fresh LoggedWarnings per case keeps each count to the one call.
    for (const Case& c : cases) {
        LoggedWarnings warnings;
        const auto [ok, isDefault] = c.call(db());
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(isDefault) << c.name;
        EXPECT_EQ(warnings.lines.size(), 1)
            << c.name << ": " << warnings.lines.join(" | ").toStdString();
    }
}

TEST_F(LibraryFailures, TheFailureCarriesSQLitesReason) {
    const LibraryResult<ItemRowList> rows = ItemQueries::channelItems(db(), "1");
    ASSERT_FALSE(rows.ok());
    EXPECT_TRUE(rows.error().contains("no such table")) << rows.error().toStdString();
}

// liveChannels lists only channel 11: 12 is added with the extra flag and 13 belongs to publisher
// 2. channelGuidAt orders newest first and gives an empty optional past the end. Marking a channel
// deleted also marks its items deleted.
TEST(LibraryQueriesOnItems, ChannelListRowsGuidsAndMarks) {
    LibraryFixture library;
    library.addChannel(11, 1, "Health");
    library.addChannel(12, 1, "Gone", true);
    library.addChannel(13, 2, "Other publisher");
    library.addItem("11", "older", "2024-01-01 00:00:00");
    library.addItem("11", "newer", "2024-01-02 00:00:00");
    SQLite::Database& db = library.db();

    const QList<ChannelRow> channels = ChannelQueries::liveChannels(db, "1").value();
    ASSERT_EQ(channels.size(), 1);
    EXPECT_EQ(channels[0].id, "11");
    EXPECT_EQ(ChannelQueries::channelAt(db, "1", 0).value()->title, "Health");
    EXPECT_FALSE(ChannelQueries::channelAt(db, "1", 1).value().has_value());
    EXPECT_TRUE(ChannelQueries::title(db, "99").value().isNull());

    EXPECT_EQ(ItemQueries::channelGuidAt(db, "11", 0).value(), std::optional<QString>("newer"));
    EXPECT_FALSE(ItemQueries::channelGuidAt(db, "11", 2).value().has_value());
    ASSERT_TRUE(ItemQueries::markDeleted(db, "newer").value());
    EXPECT_EQ(ItemQueries::channelItems(db, "11").value().size(), 1);
    ASSERT_TRUE(ItemQueries::markMediaCached(db, "older").value());
    EXPECT_EQ(library.itemValue("11", "older", "mediaCached"), "1");

    ASSERT_TRUE(ChannelQueries::markDeleted(db, "11").value());
    EXPECT_TRUE(ChannelQueries::liveChannels(db, "1").value().isEmpty());
    EXPECT_EQ(library.itemValue("11", "older", "deleted"), "1");
}
