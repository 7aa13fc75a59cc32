#include "core/ArticleFont.h"
#include "core/DatabaseMigrations.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// The faces this desktop draws for each choice of the font list: an
// installed face of the chosen kind, the same for the page and the preview.
struct FontCase {
    const char* option;
    const char* generic;
    bool bold;
};

const FontCase kFontList[] = {
    {"Georgia", "serif", false},
    {"Times New Roman", "serif", false},
    {"Courier", "monospace", false},
    {"Courier New", "monospace", false},
    {"Helvetica", "sans-serif", false},
    {"Arial", "sans-serif", false},
    {"Verdana", "sans-serif", false},
    {"Baskerville", "serif", false},
    {"Noteworthy-Bold", "sans-serif", true},
};

} // namespace

// Qt names a family that several foundries make with the foundry after it.
QString familyOf(const QFontInfo& drawn) {
    return drawn.family().section(" [", 0, 0);
}

TEST(ArticleFontFaces, EveryChoiceOfTheListGetsAnInstalledFaceOfItsKind) {
    const QStringList options = DatabaseMigrations::fontItem().value("options").toStringList();
    ASSERT_EQ(options.size(), int(std::size(kFontList)));
    for (const FontCase& c : kFontList) {
        SCOPED_TRACE(c.option);
        EXPECT_TRUE(options.contains(c.option)) << "the list offers it";
        const FontFace face = ArticleFont::faceFor(c.option);
        EXPECT_TRUE(QFontDatabase::hasFamily(face.family)) << face.family.toStdString();
        EXPECT_EQ(face.generic, c.generic);
        EXPECT_EQ(face.bold, c.bold);
        EXPECT_FALSE(face.italic);
        // The style names the face the widgets draw, with its weight.
        const QFontInfo drawn(ArticleFont::font(face, 18));
        EXPECT_EQ(familyOf(drawn), face.family);
        EXPECT_EQ(drawn.bold(), c.bold);
        EXPECT_EQ(drawn.pixelSize(), 18);
        const QFontMetrics metrics(ArticleFont::font(face, 18));
        EXPECT_EQ(metrics.horizontalAdvance("iiiiiiii") == metrics.horizontalAdvance("MMMMMMMM"),
                  face.generic == "monospace")
            << "only a monospace face draws every letter equally wide";
        EXPECT_TRUE(ArticleFont::cssDeclarations(face).startsWith("font-family:\"" + face.family +
                                                                  "\", " + c.generic + ";"));
    }
}

TEST(ArticleFontFaces, TheThreeKindsLookApart) {
    const QString serif = ArticleFont::faceFor("Georgia").family;
    const QString sans = ArticleFont::faceFor("Verdana").family;
    const QString mono = ArticleFont::faceFor("Courier New").family;
    EXPECT_NE(serif, sans);
    EXPECT_NE(serif, mono);
    EXPECT_NE(sans, mono);
}

TEST(ArticleFontFaces, AnInstalledFamilyIsDrawnAsItselfAndAStyleIsReadFromTheName) {
    const QString installed = FontMatch::match("sans-serif").family;
    EXPECT_EQ(ArticleFont::faceFor(installed).family, installed);
    const FontFace italic = ArticleFont::faceFor(installed + "-Italic");
    EXPECT_EQ(italic.family, installed);
    EXPECT_TRUE(italic.italic);
    EXPECT_FALSE(italic.bold);
    const FontFace both = ArticleFont::faceFor(installed + "-BoldItalic");
    EXPECT_TRUE(both.bold && both.italic);
    // Only a style ends a name: a hyphen inside a family stays.
    EXPECT_FALSE(ArticleFont::faceFor("Noto-Sans").bold);
    EXPECT_FALSE(ArticleFont::faceFor("").family.isEmpty());
}
