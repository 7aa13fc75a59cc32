/*
 * Turns a font setting such as "Name-BoldItalic" into a matched FontFace, then renders that face
 * as CSS declarations for articles or as a QFont. A trailing style suffix is split off before
 * matching. The generic kind ("serif", "monospace", otherwise sans-serif) serves as the CSS
 * fallback and as the QFont style hint.
 */
#include "core/ArticleFont.h"

#include <QHash>

namespace {

// Families of the list that the font configuration does not know, by their
// look; the others take the kind that the configuration's aliases give.
QString knownGeneric(const QString& family) {
    // Unlisted families get an empty kind here.
    static const QHash<QString, QString> kinds{{"baskerville", "serif"}};
    return kinds.value(family.toLower());
}

// Makes a CSS string: quotes and backslashes are escaped and control characters are dropped, so
// a"b becomes "a\"b".
QString cssString(const QString& text) {
    QString quoted;
    for (const QChar c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c.category() != QChar::Other_Control)
            quoted += c;
    }
    return '"' + quoted + '"';
}

} // namespace

FontFace ArticleFont::faceFor(const QString& option) {
    QString family = option.trimmed();
    bool bold = false;
    bool italic = false;
    const qsizetype dash = family.lastIndexOf('-');
    // A dash at position 0 is not a style separator. "Baskerville-BoldItalic" gives Baskerville,
    // bold and italic, while "Foo-Light" keeps its whole name.
    if (dash > 0) {
        const QString style = family.mid(dash + 1).toLower();
        if (style == "bold" || style == "italic" || style == "bolditalic") {
            bold = style.startsWith("bold");
            italic = style.endsWith("italic");
            family.truncate(dash);
        }
    }
    return FontMatch::match(family, bold, italic, knownGeneric(family));
}

QString ArticleFont::cssDeclarations(const FontFace& face) {
    QString css = "font-family:" + cssString(face.family) + ", " + face.generic + ";";
    if (face.bold)
        css += " font-weight:bold;";
    if (face.italic)
        css += " font-style:italic;";
    return css;
}

QFont ArticleFont::font(const FontFace& face, int pixelSize) {
    // The style hint lets Qt substitute a family of the same kind when the named one is missing.
    QFont font(face.family);
    if (face.generic == "serif")
        font.setStyleHint(QFont::Serif);
    else if (face.generic == "monospace")
        font.setStyleHint(QFont::Monospace);
    else
        font.setStyleHint(QFont::SansSerif);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    // A size of 0 or below keeps the default size.
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}
