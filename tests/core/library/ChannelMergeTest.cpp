/*
 * Checks ChannelMerge::merge, which takes a list of channel maps and inserts the channels not yet
 * stored, leaving stored ones as they are. Stored channels of the first element's publisher that
 * the list leaves out are marked deleted. Elements that are not maps, or whose id is not a whole
 * number in plain digits, are skipped; when none remain, nothing is marked.
 */
#include "core/library/ChannelMerge.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

namespace {

// Builds a complete channel map; the link is derived from the title so each stored link can be
// traced back to its channel.
QVariantMap channel(const QVariant& id, const QVariant& publisher, const QString& title) {
    return QVariantMap{{"id", id},
                       {"publisher", publisher},
                       {"title", title},
                       {"link", "http://example.com/" + title},
                       {"description", "D"},
                       {"pubDate", "2024-01-01 00:00:00"},
                       {"image", "http://example.com/c.jpg"}};
}

TEST(ChannelMerge, InsertsNewChannelsAndMarksTheOnesNoLongerListed) {
    LibraryFixture f;
    f.addChannel(1, 1, "Kept");
    f.addChannel(2, 1, "Gone");
    f.addChannel(50, 2, "Other publisher");
    f.addItem("2", "g2", "2024-01-01 00:00:00");
    const auto result =
        ChannelMerge::merge(f.db(), {channel(1, 1, "Kept renamed"), channel(3, 1, "New"),
                                     channel("4", "1", "Text id")});
    // ids follow the input order and take the text id "4" as the number 4. Channel 2 of publisher
    // 1 is absent from the list and gets marked, while channel 50 of publisher 2 is left alone.
    EXPECT_EQ(result.ids, QList<qint64>({1, 3, 4}));
    EXPECT_TRUE(result.markedMissing);
    EXPECT_EQ(f.channelValue(1, "title"), "Kept"); // a stored channel is not replaced
    EXPECT_EQ(f.channelValue(3, "title"), "New");
    EXPECT_EQ(f.channelValue(3, "link"), "http://example.com/New");
    EXPECT_EQ(f.channelValue(4, "publisher"), "1");
    EXPECT_EQ(f.channelValue(2, "deleted"), "1");
    EXPECT_EQ(f.channelValue(50, "deleted"), "0");
    EXPECT_EQ(f.count("select count(*) from Items where deleted = 0"), 1); // items stay
}

TEST(ChannelMerge, AChannelTheUserDeletedStaysDeleted) {
    LibraryFixture f;
    f.addChannel(1, 1, "Deleted", true);
    ChannelMerge::merge(f.db(), {channel(1, 1, "Deleted")});
    // Merging a listed channel does not clear a deleted mark already stored on it.
    EXPECT_EQ(f.channelValue(1, "deleted"), "1");
}

TEST(ChannelMerge, MissingLinkAndDescriptionAreStoredEmpty) {
    LibraryFixture f;
    QVariantMap bare = channel(7, 1, "Bare");
    bare.remove("link");
    bare.remove("description");
    ChannelMerge::merge(f.db(), {bare});
    EXPECT_EQ(f.count("select count(*) from Channels where id = 7 and link = '' and "
                      "description = ''"),
              1);
}

TEST(ChannelMerge, AnInjectedIdIsSkippedAndChangesNothingElse) {
    LibraryFixture f;
    f.addChannel(1, 1, "One");
    f.addChannel(2, 1, "Two");
    // The injected text fails the id check, so only the two real channels count. Since both are
    // listed, none is marked.
    const auto result = ChannelMerge::merge(
        f.db(), {channel("1) or 1=1; update Channels set title='owned' --", 1, "Evil"),
                 channel(1, 1, "One"), channel(2, 1, "Two")});
    EXPECT_EQ(result.ids, QList<qint64>({1, 2}));
    EXPECT_EQ(f.count("select count(*) from Channels"), 2);
    EXPECT_EQ(f.count("select count(*) from Channels where deleted = 1 or title = 'owned'"), 0);
}

TEST(ChannelMerge, AnAnswerWithoutValidIdsDeletesNothing) {
    LibraryFixture f;
    f.addChannel(1, 1, "One");
    f.addChannel(2, 1, "Two");
    // None of these answers yields a valid id: an empty list; ids that are text, null or
    // fractional; elements that are not maps; and ids with a trailing space, a minus sign or a map
    // value.
    const QVariantList answers[] = {
        {},
        {channel("abc", 1, "x"), channel(QVariant(), 1, "y"), channel(1.5, 1, "z")},
        {QString("not a channel"), QVariantList{1, 2}},
        {channel("1 ", 1, "blank"), channel("-3", 1, "negative"), channel(QVariantMap(), 1, "map")},
    };
    for (const QVariantList& answer : answers) {
        const auto result = ChannelMerge::merge(f.db(), answer);
        EXPECT_TRUE(result.ids.isEmpty());
        EXPECT_FALSE(result.markedMissing);
    }
    EXPECT_EQ(f.count("select count(*) from Channels where deleted = 0"), 2);
}

TEST(ChannelMerge, MarksUnderThePublisherOfTheFirstElement) {
    LibraryFixture f;
    f.addChannel(1, 1, "One");
    f.addChannel(2, 2, "Two");
    // The publisher is taken from the first element as given, here the text "2", and it still
    // marks channel 2, stored under publisher 2.
    const auto result = ChannelMerge::merge(f.db(), {channel(5, "2", "Five")});
    EXPECT_EQ(result.publisher, QVariant(QString("2")));
    EXPECT_EQ(f.channelValue(1, "deleted"), "0");
    EXPECT_EQ(f.channelValue(2, "deleted"), "1");
}

} // namespace
