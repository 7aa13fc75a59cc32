#include "core/library/ItemUpsert.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

namespace {

// Texts reach the database unchanged whatever their characters, and a short
// text after a long one in the same reply keeps none of the long one's tail
// (the statements reuse their text buffers from row to row).
TEST(ItemTexts, EveryTextOfAReplyIsStoredExactly) {
    const QString titles[] = {
        "A plain title that is rather long, longer than the ones after it",
        "Caf\u00e9 \u2014 \u6771\u4eac \U0001F600",
        "short",
        QString("ascii then ") + QChar(0x00ff),
        "",
    };
    QVariantList items;
    for (int i = 0; i < int(std::size(titles)); ++i)
        items << QVariantMap{{"guid", QString("t%1").arg(i)},
                             {"title", titles[i]},
                             {"link", "http://example.com/" + titles[i]}};
    LibraryFixture f;
    ASSERT_EQ(ItemUpsert::storeChannelItems(f.db(), items, QString("1"), "10", 40),
              int(std::size(titles)));
    for (int i = 0; i < int(std::size(titles)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.itemValue("10", QString("t%1").arg(i), "title"), titles[i]);
        EXPECT_EQ(f.itemValue("10", QString("t%1").arg(i), "link"),
                  "http://example.com/" + titles[i]);
    }
}

} // namespace
