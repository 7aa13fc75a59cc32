#include "platform/ToolTipText.h"

#include <QTextDocument>
#include <gtest/gtest.h>

// What a tool tip shows: Qt renders a text that might be rich as markup.
static QString shown(const QString& toolTip) {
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
        EXPECT_EQ(shown(ToolTipText::plain(text)), text) << text.toStdString();
    }
    EXPECT_EQ(ToolTipText::plain(QString()), QString());
}
