/*
 * Builds, places and paints the article page's word lookup popover. The popover is a translucent
 * child widget that draws its own dark rounded frame and arrow, around a content view holding the
 * word label, a scrolled translation label and three image buttons. presentAt stores the anchor
 * view, point and arrow, sizes the translation box to the text and to the room beside the word,
 * clamps the frame inside the parent and shows it. setTranslation replays that stored placement,
 * so a visible popover reflows around new text. Keys reach the buttons through eventFilter and
 * focusNextPrevChild, and hiding the popover while one of its widgets has the focus emits
 * closedWithFocus.
 */
#include "reader/WordPopover.h"

#include "platform/FocusChain.h"
#include "platform/ImageButton.h"
#include "platform/Localization.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {
// Makes a yellow plain-text label on a transparent background. A label made with a null parent
// gets its owner later, as the translation label does when the scroll area takes it with
// setWidget.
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

// Each button is 40 by 30 in the column that starts at x 200 of the 240-wide content. The
// constructor stacks them at y 0, 32 and 64, so the last one ends at 94, which is kButtonsBottom.
ImageButton* popoverButton(const QString& image, const QString& name, QWidget* parent, int y) {
    auto* button = new ImageButton(image, QString(), parent);
    button->setAccessibleLabel(name);
    button->setGeometry(200, y, 40, 30);
    button->setIconSize(QSize(26, 26));
    button->setFlat(true);
    // reached from the keys; a click leaves the focus in the page
    button->setFocusPolicy(Qt::TabFocus);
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
    // The starting size is 252 by 122: the 240 by 100 content, a 6-pixel margin on each side and
    // the 10-pixel arrow. presentAt works out both heights again before each showing.
    resize(kContentWidth + 2 * kMargin, kContentHeight + 2 * kMargin + kArrowHeight);

    m_dictionaryView = new QWidget(this);
    m_dictionaryView->setAttribute(Qt::WA_TranslucentBackground);
    m_dictionaryView->resize(kContentWidth, kContentHeight);

    m_labEnglish = yellowLabel(m_dictionaryView, 16, true);
    m_labEnglish->setGeometry(5, 3, 200, 21);
    m_labEnglish->setAccessibleDescription(localized("Word"));
    m_translationArea = new QScrollArea(m_dictionaryView);
    m_translationArea->setObjectName("translationArea");
    // The box is 195 wide, so it ends before the button column at x 200. It starts 72 tall, the
    // minimum.
    m_translationArea->setGeometry(5, kTranslationTop, 195, kMinTranslationHeight);
    m_translationArea->setFrameShape(QFrame::NoFrame);
    m_translationArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With horizontal scrolling off and a resizable widget, the label takes the viewport's width.
    // Word wrap then sets its height, and only vertical scrolling remains.
    m_translationArea->setWidgetResizable(true);
    m_translationArea->setFocusPolicy(Qt::NoFocus);
    m_translationArea->setStyleSheet("QScrollArea { background: transparent; }");
    // A transparent viewport lets the frame painted by paintEvent show behind the text.
    m_translationArea->viewport()->setAutoFillBackground(false);
    m_labTranslation = yellowLabel(nullptr, 14, false);
    m_labTranslation->setWordWrap(true);
    m_labTranslation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labTranslation->setAccessibleDescription(localized("Translation"));
    m_translationArea->setWidget(m_labTranslation);

    m_buttonPlaySound =
        popoverButton("btnSpeaker.png", localized("Pronounce"), m_dictionaryView, 0);
    m_buttonSearchDictionary =
        popoverButton("btnTranslate.png", localized("Dictionary"), m_dictionaryView, 32);
    m_buttonAddVocabulary =
        popoverButton("btnAddVocabulary.png", localized("Add to Vocabulary"), m_dictionaryView, 64);
    // The filter lets eventFilter see the buttons' key events before the buttons handle them.
    for (QWidget* button : buttons())
        button->installEventFilter(this);
    // The popover stays hidden until presentAt shows it.
    hide();
}

QList<QWidget*> WordPopover::buttons() const {
    return {m_buttonPlaySound, m_buttonSearchDictionary, m_buttonAddVocabulary};
}

void WordPopover::setVocabularyStored(bool stored) {
    // The image and the accessible label change together, so both always describe what the next
    // press does.
    m_buttonAddVocabulary->setImageName(stored ? "btnDelVocabulary.png" : "btnAddVocabulary.png");
    m_buttonAddVocabulary->setAccessibleLabel(stored ? localized("Remove from Vocabulary")
                                                     : localized("Add to Vocabulary"));
}

void WordPopover::focusFirstButton() {
    m_buttonPlaySound->setFocus(Qt::TabFocusReason);
}

bool WordPopover::hasFocusInside() const {
    return isAncestorOf(QApplication::focusWidget());
}

void WordPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The signal goes out only when the focus was inside the popover at the time of the hide
    // event.
    if (hasFocusInside())
        emit closedWithFocus();
}

bool WordPopover::focusNextPrevChild(bool next) {
    const QList<QWidget*> list = buttons();
    QWidget* focus = QApplication::focusWidget();
    // Normal focus order applies when the focus is not on one of the three buttons or the popover
    // is hidden. Otherwise FocusChain::moveAmong picks the next or previous button in the list.
    if (!list.contains(focus) || !isVisible())
        return QWidget::focusNextPrevChild(next);
    // Tab goes round its own buttons until Escape closes it.
    return FocusChain::moveAmong(list, focus, next);
}

// Only Space, Return and Enter count, and only with no modifier except the keypad bit. Any other
// event or key goes on to the base filter unchanged.
bool WordPopover::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool press =
        key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that bit is masked off before the modifiers
    // must be none.
    if (!press || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    // The article's Space (play and pause) waits while a button here has the key.
    event->accept();
    // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing a
    // shortcut bound to it. Returning true stops the override here.
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    // The button's own Space handling presses on key down and clicks on release, so the filter
    // lets Space through.
    if (key->key() == Qt::Key_Space)
        return false; // the button presses itself
    // Return and Enter become a click here. Auto-repeated presses are dropped, so holding the key
    // acts once.
    if (!key->isAutoRepeat())
        button->animateClick();
    return true;
}

void WordPopover::setTranslation(const QString& text) {
    m_labTranslation->setText(text);
    // The popover is placed again only while it is visible and its anchor view still exists; the
    // QPointer becomes null once that view is deleted.
    if (isVisible() && m_anchorView)
        presentAt(m_anchorView, m_anchor, m_arrow);
}

void WordPopover::presentAt(QWidget* view, QPoint anchor, WordSelection::Arrow arrow) {
    m_anchorView = view;
    m_anchor = anchor;
    m_arrow = arrow;
    // The tip goes into the parent's coordinates. As QWidget::mapTo requires, parentWidget() must
    // be `view` itself or one of its ancestors.
    const QPoint tip = view->mapTo(parentWidget(), anchor);
    const bool up = arrow == WordSelection::Arrow::Up;
    // A long translation makes the popover taller, as far as the room on
    // its side of the word allows; what does not fit scrolls.
    const int chrome = kTranslationTop + 3 + 2 * kMargin + kArrowHeight;
    // The fixed height outside the translation box is 25 + 3 + 12 + 10 = 50. For an arrow up the
    // room lies below the tip. With a parent 600 tall and the tip at y 500, the room is 600 - 500
    // - 50 = 50.
    const int room = (up ? parentWidget()->height() - tip.y() : tip.y()) - chrome;
    // The width is measured as if the vertical scroll bar were showing, so the wanted height
    // already allows for it.
    const int textWidth =
        m_translationArea->width() - m_translationArea->verticalScrollBar()->sizeHint().width();
    const int wanted = m_labTranslation->heightForWidth(textWidth);
    // Short of room the box gives up its spare lines, down to the buttons.
    const int translationHeight =
        std::max(kButtonsBottom - kTranslationTop - 3,
                 std::min(std::clamp(wanted, kMinTranslationHeight, kMaxTranslationHeight), room));
    m_translationArea->resize(m_translationArea->width(), translationHeight);
    const int contentHeight = std::max(kButtonsBottom, kTranslationTop + translationHeight + 3);
    m_dictionaryView->resize(kContentWidth, contentHeight);
    resize(kContentWidth + 2 * kMargin, contentHeight + 2 * kMargin + kArrowHeight);

    // maxX is never below 0, so std::clamp keeps valid bounds even in a parent narrower than the
    // popover.
    const int maxX = std::max(0, parentWidget()->width() - width());
    const int left = std::clamp(tip.x() - width() / 2, 0, maxX);
    const int maxY = std::max(0, parentWidget()->height() - height());
    // For an arrow up the frame's top sits at the tip; for an arrow down its bottom does. Clamping
    // into the parent can pull the arrow off the anchor when the popover does not fit.
    const int top = std::clamp(up ? tip.y() : tip.y() - height(), 0, maxY);
    // The tip stays at least 16 pixels from each side, so the arrow's 10-pixel half-base never
    // reaches the rounded corners. With width 252 the range is 16 to 236.
    m_arrowX = std::clamp(tip.x() - left, kMargin + kArrowHeight, width() - kMargin - kArrowHeight);
    // The content is pushed down by the arrow's height only when the arrow is on top.
    const int contentTop = kMargin + (up ? kArrowHeight : 0);
    m_dictionaryView->move(kMargin, contentTop);
    move(left, top);
    // The popover is a child overlay, not a window, so raise() is what puts it above its siblings.
    raise();
    show();
    update();
}

QPoint WordPopover::arrowTip() const {
    // The tip is on the popover's top edge for an arrow up and on its bottom edge for an arrow
    // down, at m_arrowX.
    return pos() + QPoint(m_arrowX, m_arrow == WordSelection::Arrow::Up ? 0 : height());
}

void WordPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool up = m_arrow == WordSelection::Arrow::Up;
    // The half-pixel inset puts the 1-pixel pen on whole pixels. The frame gives up kArrowHeight
    // at the arrow's end.
    const QRectF frame(0.5, up ? kArrowHeight + 0.5 : 0.5, width() - 1.0,
                       height() - kArrowHeight - 1.0);
    QPainterPath path;
    path.addRoundedRect(frame, 8, 8);
    QPainterPath arrowPath;
    const double tipY = up ? 0.5 : height() - 0.5;
    // The triangle's base reaches one pixel into the frame, so the union leaves no gap between
    // them.
    const double baseY = up ? frame.top() + 1 : frame.bottom() - 1;
    arrowPath.moveTo(m_arrowX - kArrowHeight, baseY);
    arrowPath.lineTo(m_arrowX, tipY);
    arrowPath.lineTo(m_arrowX + kArrowHeight, baseY);
    arrowPath.closeSubpath();
    // Frame and arrow are merged into one path, so one outline is drawn with no line where they
    // meet.
    path = path.united(arrowPath);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.setBrush(QColor(24, 24, 24, 235));
    painter.drawPath(path);
}
