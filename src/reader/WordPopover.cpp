#include "reader/WordPopover.h"

#include "platform/ImageButton.h"
#include "platform/Localization.h"
#include "platform/ToolTipText.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
QLabel* yellowLabel(QWidget* parent, int pixelSize, bool bold) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // words and answers are never markup
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet("color: yellow; background: transparent;");
    return label;
}

ImageButton* popoverButton(const QString& image, const QString& name, QWidget* parent, int y) {
    auto* button = new ImageButton(image, QString(), parent);
    button->setAccessibleLabel(name);
    button->setToolTip(ToolTipText::plain(name));
    button->setGeometry(200, y, 40, 30);
    button->setIconSize(QSize(26, 26));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // glows while pressed; the popover acts on the press itself
    button->setStyleSheet("QPushButton { border: none; background: transparent; }"
                          "QPushButton:pressed { background: rgba(255, 225, 77, 110);"
                          " border-radius: 6px; }");
    return button;
}
} // namespace

WordPopover::WordPopover(QWidget* parent) : QWidget(parent) {
    setAccessibleName(localized("Dictionary"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(kContentWidth + 2 * kMargin, kContentHeight + 2 * kMargin + kArrowHeight);

    m_dictionaryView = new QWidget(this);
    m_dictionaryView->setAttribute(Qt::WA_TranslucentBackground);
    m_dictionaryView->resize(kContentWidth, kContentHeight);

    m_labEnglish = yellowLabel(m_dictionaryView, 16, true);
    m_labEnglish->setGeometry(5, 3, 200, 21);
    m_labEnglish->setAccessibleName(localized("Word"));
    m_labTranslation = yellowLabel(m_dictionaryView, 14, false);
    m_labTranslation->setGeometry(5, 25, 200, 72);
    m_labTranslation->setWordWrap(true);
    m_labTranslation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labTranslation->setAccessibleName(localized("Translation"));

    m_buttonPlaySound =
        popoverButton("btnSpeaker.png", localized("Pronounce"), m_dictionaryView, 0);
    m_buttonSearchDictionary =
        popoverButton("btnTranslate.png", localized("Dictionary"), m_dictionaryView, 32);
    m_buttonAddVocabulary =
        popoverButton("btnAddVocabulary.png", localized("Vocabulary"), m_dictionaryView, 64);
    hide();
}

void WordPopover::presentAt(QWidget* view, QPoint anchor, WordSelection::Arrow arrow) {
    m_arrow = arrow;
    const QPoint tip = view->mapTo(parentWidget(), anchor);
    const int maxX = std::max(0, parentWidget()->width() - width());
    const int left = std::clamp(tip.x() - width() / 2, 0, maxX);
    const int top = arrow == WordSelection::Arrow::Up ? tip.y() : tip.y() - height();
    m_arrowX = std::clamp(tip.x() - left, kMargin + kArrowHeight, width() - kMargin - kArrowHeight);
    const int contentTop = kMargin + (arrow == WordSelection::Arrow::Up ? kArrowHeight : 0);
    m_dictionaryView->move(kMargin, contentTop);
    move(left, top);
    raise();
    show();
    update();
}

QPoint WordPopover::arrowTip() const {
    return pos() + QPoint(m_arrowX, m_arrow == WordSelection::Arrow::Up ? 0 : height());
}

void WordPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool up = m_arrow == WordSelection::Arrow::Up;
    const QRectF frame(0.5, up ? kArrowHeight + 0.5 : 0.5, width() - 1.0,
                       height() - kArrowHeight - 1.0);
    QPainterPath path;
    path.addRoundedRect(frame, 8, 8);
    QPainterPath arrowPath;
    const double tipY = up ? 0.5 : height() - 0.5;
    const double baseY = up ? frame.top() + 1 : frame.bottom() - 1;
    arrowPath.moveTo(m_arrowX - kArrowHeight, baseY);
    arrowPath.lineTo(m_arrowX, tipY);
    arrowPath.lineTo(m_arrowX + kArrowHeight, baseY);
    arrowPath.closeSubpath();
    path = path.united(arrowPath);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.setBrush(QColor(24, 24, 24, 235));
    painter.drawPath(path);
}
