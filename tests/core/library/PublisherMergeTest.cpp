/*
 * Checks PublisherMerge::merge, which takes a server answer of publisher records, makes the
 * Publishers table match it and returns the ids it kept. The fixture starts a library whose
 * Publishers table already holds four rows, among them 3 with PBS and PBS News. stored() flattens
 * the whole table, so each test compares all of it at once.
 */
#include "core/library/PublisherMerge.h"
#include "support/LibraryFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Builds one answer element: the name defaults to the short name plus " name" and the image URL is
// made from the short name, while an empty short name leaves the shortName key out entirely.
QVariantMap publisher(const QVariant& id, const QString& shortName, const QString& name = {}) {
    QVariantMap element{{"id", id},
                        {"name", name.isEmpty() ? shortName + " name" : name},
                        {"image", "http://example.com/" + shortName + ".png"}};
    if (!shortName.isEmpty())
        element.insert("shortName", shortName);
    return element;
}

class PublisherMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = &env.startGlobals();
        ASSERT_TRUE(g->database());
        rows = std::make_unique<LibraryFixture>(*g->database());
    }
    // Each row reads as id:shortName:name in id order, with '-' for a null, so a row without a
    // short name reads like 77:-:New one.
    QStringList stored() {
        return rows->column("select id || ':' || ifnull(shortName,'-') || ':' || ifnull(name,'-') "
                            "from Publishers order by id");
    }
    TestEnvironment env;
    GlobalVariables* g = nullptr;
    std::unique_ptr<LibraryFixture> rows;
};

TEST_F(PublisherMergeTest, TheAnswerReplacesTheStoredList) {
    // The sample server's answer: every scalar a text.
    const auto ids = PublisherMerge::merge(
        *g->database(), QVariantList{publisher("1", "VOASE", "VOA Special English"),
                                     publisher("2", "VOASD", "VOA Standard English"),
                                     publisher("901", "RADIO", "Live Radio")});
    // The text ids come back as numbers, and the three answered rows replace the four the fixture
    // held.
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 901}));
    EXPECT_EQ(stored(), QStringList({"1:VOASE:VOA Special English", "2:VOASD:VOA Standard English",
                                     "901:RADIO:Live Radio"}));
    EXPECT_EQ(rows->column("select image from Publishers where id = 901"),
              QStringList{"http://example.com/RADIO.png"});
}

TEST_F(PublisherMergeTest, WithoutShortNameInsertsButNeverUpdatesAndStillProtects) {
    // Row 3 keeps its stored short name and name although the answer renames it, row 77 goes in
    // with a null short name, and the rows missing from the answer are gone.
    PublisherMerge::merge(*g->database(),
                          QVariantList{publisher(3, "", "Renamed"), publisher(77, "", "New one")});
    EXPECT_EQ(stored(), QStringList({"3:PBS:PBS News", "77:-:New one"}));
}

TEST_F(PublisherMergeTest, IdsAreBoundAndInvalidElementsSkipped) {
    // This id is SQL text; it is skipped like any id that is not a whole number, and the Items
    // count below shows that no statement in it ran.
    const QString injected = "1) or 1=1; delete from Items; --";
    rows->addItem("10", "keep", "2024-01-01 00:00:00");
    const auto ids = PublisherMerge::merge(
        *g->database(), QVariantList{publisher(injected, "EVIL"), publisher("3", "PBS", "PBS News"),
                                     publisher(QVariantList{1}, "LIST"), QString("not a record"),
                                     publisher(2.5, "HALF"), publisher(QVariant(), "NONE")});
    // Only "3" is kept: the list id, the element that is not a map, 2.5 and the null id are all
    // skipped too.
    EXPECT_EQ(ids, QList<qint64>{3});
    EXPECT_EQ(stored(), QStringList{"3:PBS:PBS News"});
    EXPECT_EQ(rows->count("select count(*) from Items"), 1);
}

TEST_F(PublisherMergeTest, AnAnswerWithoutValidIdsDeletesNothing) {
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 4);
    // None of these answers yields a valid id: an empty list, a non-numeric id, a null, a single
    // map instead of a list, and a string. merge returns nothing and the four rows stay, so an
    // answer with no valid id never empties the table.
    for (const QVariant& answer :
         {QVariant(QVariantList{}), QVariant(QVariantList{publisher("x", "X")}), QVariant(),
          QVariant(QVariantMap{{"id", "1"}}), QVariant(QString("[]"))}) {
        EXPECT_TRUE(PublisherMerge::merge(*g->database(), answer).isEmpty());
        EXPECT_EQ(stored(), before);
    }
}

} // namespace
