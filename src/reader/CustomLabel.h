#pragma once

#include <QImage>
#include <QLabel>
#include <QPainterPath>

// A label that draws its text with a 2-point black outline under the fill, so
// that white subtitles stay readable over any picture. The text is always
// plain text, wrapped at word boundaries and centred line by line.
class CustomLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr qreal kOutlineWidth = 2.0;
    // A subtitle shows a few lines: no more of a text is ever laid out.
    static constexpr int kMaxLaidOutCharacters = 4000;

    explicit CustomLabel(QWidget* parent = nullptr);

    // The height `text` needs in the label's font at `width`, with its
    // outline and shadow, up to `maxHeight`: the lines beyond are not laid
    // out (nor drawn, when the label is given that height).
    int heightForText(const QString& text, int width, int maxHeight = QWIDGETSIZE_MAX) const;
    // The lines the label lays out of `text` within `maxHeight`.
    QStringList laidOutLines(const QString& text, int width, int maxHeight) const;
    // The colour of the fill; the outline is black.
    QColor textColor() const;
    void setTextColor(const QColor& color);
    // A soft shadow of the outlined text, cast straight down onto what lies
    // under the label (a shadow without offset); radius 0
    // casts none.
    void setShadow(const QColor& color, qreal radius);
    qreal shadowRadius() const { return m_shadowRadius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath textPath() const;
    QImage shadowOf(const QPainterPath& path) const;

    QColor m_shadowColor = Qt::black;
    qreal m_shadowRadius = 0;
    // The shadow is blurred once per text and size, not on every repaint.
    mutable QImage m_shadow;
    mutable QString m_shadowKey;
};
