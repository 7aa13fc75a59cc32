/*
 * Draws plain, centered, word-wrapped text as a path: a black outline, a fill in the text color,
 * and an optional blurred shadow beneath. layLines produces the lines that fit the height, and
 * heightForText, laidOutLines and textPath all use it, so measured and drawn lines agree. The
 * shadow is a blurred alpha mask tinted with the shadow color. It is cached under a key of text,
 * size and color and rebuilt when that key changes or setShadow clears it.
 */
#include "reader/CustomLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>
#include <cmath>
#include <vector>

namespace {

// ascent places a line's baseline, width centers it horizontally, and height stacks lines
// downward.
struct LaidLine {
    QString text;
    qreal width = 0;
    qreal ascent = 0;
    qreal height = 0;
};

// The lines of `text` at `width`, as many as fit in `maxHeight`: each
// paragraph wrapped at word boundaries (anywhere inside a word longer than
// the width); an empty paragraph keeps its line. Only the first
// kMaxLaidOutCharacters of the text are ever laid out.
QList<LaidLine> layLines(const QString& text, const QFont& font, qreal width, qreal maxHeight) {
    QList<LaidLine> lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal height = 0;
    const QString shown = text.left(CustomLabel::kMaxLaidOutCharacters);
    for (const QString& paragraph : shown.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A width of at least 1 keeps a zero or negative width from stopping the layout.
            line.setLineWidth(std::max<qreal>(width, 1));
            // The first line is always kept even when taller than maxHeight, so text never lays
            // out to nothing.
            if (!lines.isEmpty() && height + line.height() > maxHeight)
                break;
            height += line.height();
            // Trimmed so that spaces at a wrap point do not shift the centered line.
            lines.append({paragraph.mid(line.textStart(), line.textLength()).trimmed(),
                          line.naturalTextWidth(), line.ascent(), line.height()});
        }
        layout.endLayout();
        // The inner break ends only the current paragraph; this check stops the remaining
        // paragraphs once the height is used up.
        if (height >= maxHeight)
            break;
    }
    return lines;
}

} // namespace

CustomLabel::CustomLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

int CustomLabel::heightForText(const QString& text, int width, int maxHeight) const {
    if (text.isEmpty())
        return 0;
    // Outline and shadow room is taken off before layout, then added back. For maxHeight 100 and
    // radius 4, lines are laid out in 100 − outline − 8, and the result is their height + outline
    // + 8, rounded up.
    const qreal room = kOutlineWidth + 2 * m_shadowRadius;
    qreal height = 0;
    for (const LaidLine& line : layLines(text, font(), width, std::max<qreal>(maxHeight - room, 0)))
        height += line.height;
    // Room for the outline and the shadow, which the label's edges would cut.
    return int(std::ceil(height + kOutlineWidth + 2 * m_shadowRadius));
}

QStringList CustomLabel::laidOutLines(const QString& text, int width, int maxHeight) const {
    QStringList texts;
    for (const LaidLine& line : layLines(text, font(), width, maxHeight))
        texts << line.text;
    return texts;
}

QColor CustomLabel::textColor() const {
    return palette().color(QPalette::WindowText);
}

void CustomLabel::setTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void CustomLabel::setShadow(const QColor& color, qreal radius) {
    m_shadowColor = color;
    m_shadowRadius = std::max<qreal>(radius, 0);
    m_shadowKey.clear();
    update();
}

QPainterPath CustomLabel::textPath() const {
    // Laid out in the full widget size, without subtracting the outline or shadow margin.
    const QList<LaidLine> lines = layLines(text(), font(), width(), height());
    qreal total = 0;
    for (const LaidLine& line : lines)
        total += line.height;
    QPainterPath path;
    // The block of lines is centered vertically, and each line horizontally by its natural width.
    qreal y = (height() - total) / 2;
    for (const LaidLine& line : lines) {
        path.addText((width() - line.width) / 2, y + line.ascent, font(), line.text);
        y += line.height;
    }
    return path;
}

QImage CustomLabel::shadowOf(const QPainterPath& path) const {
    const QString key = QString("%1|%2x%3|%4")
                            .arg(text())
                            .arg(width())
                            .arg(height())
                            .arg(m_shadowColor.name(QColor::HexArgb));
    if (key == m_shadowKey)
        return m_shadow;
    // The mask extends r beyond each edge so the blur can spread outside the label; paintEvent
    // draws it at −r, −r to line up.
    const int r = int(std::ceil(m_shadowRadius));
    QImage mask(width() + 2 * r, height() + 2 * r, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(r, r);
        painter.strokePath(path, QPen(Qt::black, kOutlineWidth));
        painter.fillPath(path, Qt::black);
    }
    // Three box blurs of the radius come close to a Gaussian one.
    const int w = mask.width(), h = mask.height();
    // Each row or column is copied first because the sliding sum needs the original values while
    // writing blurred ones.
    std::vector<int> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int count = horizontal ? w : h;
            const int lines = horizontal ? h : w;
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> uchar& {
                    return horizontal ? mask.scanLine(l)[i] : mask.scanLine(i)[l];
                };
                for (int i = 0; i < count; ++i)
                    line[i] = at(i);
                int sum = 0;
                // The window spans i − r to i + r, and pixels outside the mask count as 0, so
                // edges fade. With r = 2 each pixel becomes the sum of 5 values divided by 5.
                for (int i = -r; i <= r; ++i)
                    sum += (i >= 0 && i < count) ? line[i] : 0;
                for (int i = 0; i < count; ++i) {
                    at(i) = uchar(sum / (2 * r + 1));
                    // Sliding the window drops the pixel leaving on the left and adds the one
                    // entering on the right, so each pixel costs two steps for any radius.
                    const int out = i - r, in = i + r + 1;
                    sum -= (out >= 0) ? line[out] : 0;
                    sum += (in < count) ? line[in] : 0;
                }
            }
        }
    }
    QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(m_shadowColor);
    {
        QPainter painter(&shadow);
        // DestinationIn keeps the shadow color only where the blurred mask has alpha, scaled by
        // it.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, mask);
    }
    m_shadow = shadow;
    m_shadowKey = key;
    return m_shadow;
}

void CustomLabel::paintEvent(QPaintEvent*) {
    if (text().isEmpty())
        return;
    const QPainterPath path = textPath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A radius of 0 draws no shadow and builds no mask.
    if (m_shadowRadius > 0) {
        const int r = int(std::ceil(m_shadowRadius));
        painter.drawImage(-r, -r, shadowOf(path));
    }
    // Outline first, then the fill over its inner half.
    painter.strokePath(path,
                       QPen(Qt::black, kOutlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, textColor());
}
