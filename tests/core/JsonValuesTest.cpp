/*
 * Checks JsonValues::parse, which turns reply text into QVariant maps and lists, or gives nothing
 * for text that is not JSON. The first test checks null removal and value types, and the second
 * checks the failures. The third covers the optional limits that cap how many list items are kept
 * and how long texts are.
 */
#include "core/JsonValues.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* name;
    QByteArray json;
    QVariant expected;
};

// The reply as the lists receive it: nulls gone at every depth, numbers and
// other values exactly as the JSON text gave them.
TEST(JsonValuesParse, DropsNullsAtEveryDepthAndKeepsValueTypes) {
    const ParseCase cases[] = {
        {"nested object", R"({"a":{"b":{"c":null,"d":1}},"e":null})",
         QVariantMap{{"a", QVariantMap{{"b", QVariantMap{{"d", qlonglong(1)}}}}}}},
        {"arrays in arrays", R"([null,[null,[1,null]],{}])",
         QVariantList{QVariantList{QVariantList{qlonglong(1)}}, QVariantMap{}}},
        {"number types", R"({"i":7,"d":2.5,"big":1e20,"t":true,"s":"x"})",
         QVariantMap{
             {"i", qlonglong(7)}, {"d", 2.5}, {"big", 1e20}, {"t", true}, {"s", QString("x")}}},
        {"repeated key, last one null", R"({"a":1,"a":null,"b":2})",
         QVariantMap{{"b", qlonglong(2)}}},
        {"same keys in every element", R"([{"k":"1","v":null},{"k":"2","v":3}])",
         QVariantList{QVariantMap{{"k", QString("1")}},
                      QVariantMap{{"k", QString("2")}, {"v", qlonglong(3)}}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariant> parsed = JsonValues::parse(c.json);
        ASSERT_TRUE(parsed);
        // Equality alone could match a right number of the wrong type, so the types are compared
        // as well, at the top and for each key of a map.
        EXPECT_EQ(parsed->metaType(), c.expected.metaType());
        EXPECT_EQ(*parsed, c.expected);
        if (c.expected.typeId() == QMetaType::QVariantMap) {
            const QVariantMap got = parsed->toMap();
            for (auto it = got.cbegin(); it != got.cend(); ++it)
                EXPECT_EQ(it.value().metaType(), c.expected.toMap().value(it.key()).metaType())
                    << it.key().toStdString();
        }
    }
}

TEST(JsonValuesParse, TextThatIsNotJsonGivesNothing) {
    for (const QByteArray& json :
         {QByteArray(""), QByteArray("{"), QByteArray("nope"), QByteArray(R"({"a":1}x)")}) {
        SCOPED_TRACE(json.toStdString());
        EXPECT_FALSE(JsonValues::parse(json));
    }
}

} // namespace

TEST(JsonValuesParse, LimitsKeepTheFirstItemsAndCutLongTexts) {
    const QString pair = QString::fromUtf8("\xF0\x9F\x93\xB0"); // one character, two units
    // As the cases show, these limits keep at most two items and at most four UTF-16 units of each
    // text.
    const JsonValues::Limits limits{2, 4};
    const ParseCase cases[] = {
        {"list reply", R"(["a","b","c"])", QVariantList{QString("a"), QString("b")}},
        {"items of an object",
         R"({"title":"Headlines","items":[{"t":"1"},null,{"t":"2"},{"t":"3"}],"more":[1,2,3]})",
         QVariantMap{{"title", QString("Head")},
                     {"items", QVariantList{QVariantMap{{"t", QString("1")}},
                                            QVariantMap{{"t", QString("2")}}}},
                     {"more", QVariantList{qlonglong(1), qlonglong(2), qlonglong(3)}}}},
        {"nested texts", R"({"a":{"b":["abcdefgh"]}})",
         QVariantMap{{"a", QVariantMap{{"b", QVariantList{QString("abcd")}}}}}},
        {"never half a character", QByteArray(R"(["abc)") + pair.toUtf8() + R"("])",
         QVariantList{QString("abc")}},
        {"within the limits", R"({"items":["ab"]})",
         QVariantMap{{"items", QVariantList{QString("ab")}}}},
    };
    for (const ParseCase& c : cases) {
        const std::optional<QVariant> parsed = JsonValues::parse(c.json, limits);
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(*parsed, c.expected) << c.name;
    }
}
