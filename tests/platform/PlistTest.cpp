/*
 * Checks the Plist reader and writer. A map holding lists, an empty map, 64-bit integers, a
 * boolean, a real and XML-special text must survive a file round trip with the same values and
 * types. A missing or truncated file reads as an empty optional. Nesting deeper than kMaxDepth is
 * refused, while nesting at exactly that depth still reads.
 */
#include "platform/Plist.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Plist, RoundTripKeepsTypesAndValues) {
    QVariantMap item{{"key", "playerBar"},
                     {"value", qint64(2)},
                     {"options", QVariantList{"a", "b"}},
                     {"bool", true},
                     {"ratio", 0.5}};
    QVariantMap root{{"general", QVariantList{item}},
                     {"followed", QVariantMap{}},
                     {"negative", qint64(-5)},
                     {"text", "Ünïcode & <xml>"}};
    QTemporaryDir dir;
    const QString path = dir.filePath("s.plist");
    ASSERT_TRUE(Plist::writeFile(path, root));
    auto back = Plist::readFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toMap(), root);
    // The metatype is checked as well, so −5 must come back as a 64-bit integer and not merely as
    // an equal number.
    EXPECT_EQ(back->toMap()["negative"].metaType().id(), QMetaType::LongLong);
}

TEST(Plist, BrokenOrMissingFileReadsAsNothing) {
    QTemporaryDir dir;
    EXPECT_FALSE(Plist::readFile(dir.filePath("missing.plist")).has_value());
    QFile f(dir.filePath("broken.plist"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text stops inside the dict, after a key with no value and with no closing tags.
    f.write("<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    f.close();
    EXPECT_FALSE(Plist::readFile(f.fileName()).has_value());
}

TEST(PlistDepth, ADeepFileIsUnreadableAndNeverCrashes) {
    // Wraps one string in `depth` nested arrays.
    const auto nested = [](int depth) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") +
               QByteArray("<array>").repeated(depth) + QByteArray("<string>x</string>") +
               QByteArray("</array>").repeated(depth) + QByteArray("</plist>");
    };
    // Far deeper than any settings or vocabulary file: refused.
    for (const int depth : {Plist::kMaxDepth + 1, 200000}) {
        // kMaxDepth + 1 tests the edge, and 200000 tests a very deep file. Both must give an empty
        // optional rather than crash.
        SCOPED_TRACE(depth);
        EXPECT_FALSE(Plist::fromXml(nested(depth)));
    }
    // Up to the limit it reads as always.
    const std::optional<QVariant> deepest = Plist::fromXml(nested(Plist::kMaxDepth));
    ASSERT_TRUE(deepest);
    QVariant inner = *deepest;
    // Descends exactly kMaxDepth single-element lists to reach the string.
    for (int i = 0; i < Plist::kMaxDepth; ++i) {
        ASSERT_EQ(inner.metaType().id(), QMetaType::QVariantList) << i;
        inner = inner.toList().value(0);
    }
    EXPECT_EQ(inner, QString("x"));
}
