/*
 * ToolTipText::plain must make a server's text show as written in a tool tip, even when Qt would
 * treat it as markup. ToolTipText::set must also hand that text, unchanged, to screen readers as
 * the widget's description. shown() reproduces what a tool tip displays for a given string, and
 * each check compares its result with the original text.
 */
#include "platform/ToolTipText.h"

#include <QAccessible>
#include <QPushButton>
#include <QTextDocument>
#include <gtest/gtest.h>

// What a tool tip shows: Qt renders a text that might be rich as markup.
static QString shown(const QString& toolTip) {
    // Qt renders a tool tip as rich text only when mightBeRichText guesses it is; otherwise the
    // string shows as it is.
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

TEST(ToolTipText, ShowsServerTextsAsWritten) {
    for (const QString& text : {QString("VOA Special English"), QString("<b>Bold</b> News"),
                                QString("<img src=\"http://example.com/x.png\">"),
                                QString("Health & Lifestyle"), QString("a < b > c &amp; d")}) {
        // Markup, an image tag, a bare "&" and a literal "&amp;" must all come back character for
        // character.
        EXPECT_EQ(shown(ToolTipText::plain(text)), text) << text.toStdString();
    }
    EXPECT_EQ(ToolTipText::plain(QString()), QString());
}

TEST(ToolTipText, ScreenReadersGetThePlainTextAsDescription) {
    for (const QString& text :
         {QString("Pronounce"), QString("<b>Bold</b> News"), QString("Back (Alt+Left, Esc)")}) {
        QPushButton button;
        ToolTipText::set(&button, text);
        EXPECT_EQ(shown(button.toolTip()), text) << text.toStdString();
        QAccessibleInterface* shownToScreenReaders = QAccessible::queryAccessibleInterface(&button);
        ASSERT_NE(shownToScreenReaders, nullptr);
        EXPECT_EQ(shownToScreenReaders->text(QAccessible::Description), text) << text.toStdString();
    }
    QPushButton plain;
    ToolTipText::set(&plain, "Pronounce");
    // A text that does not look like markup is set exactly as given.
    EXPECT_EQ(plain.toolTip(), "Pronounce") << "a plain text is not wrapped";
}
