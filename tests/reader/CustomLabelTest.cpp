#include "reader/CustomLabel.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

struct Counts {
    int white = 0;
    int dark = 0; // outline or shadow
};

// What a label with `text` draws over a mid-grey picture.
Counts draw(CustomLabel& label, const QString& text) {
    label.setText(text);
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    Counts counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() > 240)
                ++counts.white;
            else if (c.lightness() < 40)
                ++counts.dark;
        }
    return counts;
}

} // namespace

TEST(CustomLabelTest, WhiteTextIsDrawnOverABlackOutline) {
    CustomLabel label;
    QFont font = label.font();
    font.setPixelSize(24);
    font.setBold(true);
    label.setFont(font);
    label.setTextColor(Qt::white);
    label.resize(300, 60);
    const Counts counts = draw(label, "Outlined");
    EXPECT_GT(counts.white, 100) << "the fill in the label's colour";
    EXPECT_GT(counts.dark, 100) << "the black outline around it";
    EXPECT_EQ(label.textColor(), QColor(Qt::white)) << "the colour is kept";
    const Counts empty = draw(label, "");
    EXPECT_EQ(empty.white + empty.dark, 0);
}

TEST(CustomLabelTest, TextIsPlainAndWrapsToTheWidth) {
    CustomLabel label;
    QFont font = label.font();
    font.setPixelSize(20);
    label.setFont(font);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    const int oneLine = label.heightForText("A short line", 600);
    EXPECT_GT(oneLine, 20);
    EXPECT_GT(label.heightForText("A much longer line that cannot fit in a narrow label", 120),
              2 * oneLine - 10)
        << "wrapped";
    EXPECT_GT(label.heightForText("one\ntwo", 600), oneLine + 15) << "two lines";
    EXPECT_EQ(label.heightForText("", 600), 0);
    // Markup is shown as it stands, so it needs the room of its characters.
    label.resize(600, 60);
    const int plain = draw(label, "bold").white + draw(label, "bold").dark;
    const int markup = draw(label, "<b>bold</b>").white + draw(label, "<b>bold</b>").dark;
    EXPECT_GT(markup, plain + plain / 2);
}

TEST(CustomLabelTest, TheShadowNeedsRoomAroundTheText) {
    CustomLabel label;
    const int without = label.heightForText("Shadow", 400);
    label.setShadow(Qt::black, 5);
    EXPECT_EQ(label.heightForText("Shadow", 400), without + 10);
    label.resize(400, 60);
    label.setTextColor(Qt::white);
    EXPECT_GT(draw(label, "Shadow").dark, 0);
}

// A text far longer than a subtitle (a broken or hostile document) is laid
// out only as far as the label's height allows, and never beyond a few
// thousand characters.
TEST(CustomLabelTest, OnlyWhatFitsTheLabelIsLaidOut) {
    CustomLabel label;
    QFont font = label.font();
    font.setPixelSize(18);
    label.setFont(font);
    const QString huge = QString("word ").repeated(200 * 1024); // 1 MB
    const int height = label.heightForText(huge, 600, 200);
    EXPECT_GT(height, 100);
    EXPECT_LE(height, 200);
    const QStringList lines = label.laidOutLines(huge, 600, 200);
    EXPECT_GT(lines.size(), 3);
    EXPECT_LT(lines.join(' ').size(), 600);
    // Without a height: only the first characters.
    EXPECT_LE(label.laidOutLines(huge, 600, QWIDGETSIZE_MAX).join("").size(),
              CustomLabel::kMaxLaidOutCharacters);
    // Painting a label of that height lays out no more.
    label.setText(huge);
    label.resize(600, height);
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    label.render(&image);
}
