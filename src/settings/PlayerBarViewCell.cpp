/*
 * Previews one player-bar layout. Every known button gets one hidden image label at construction,
 * and placeSlots() hides them all, then shows the named ones in slots 1 onward, with the row
 * number in slot 0 and a tick in its own column at the right. Each resize places the slots again
 * from the new width. setShade() and setCurrent() rebuild one style sheet together.
 */
#include "settings/PlayerBarViewCell.h"

#include "platform/Images.h"
#include "settings/SettingOptions.h"

#include <QLabel>
#include <cmath>

namespace {

constexpr int kSlotSize = 28;
constexpr int kImageSize = 28;

} // namespace

// Built once on first call; QMap iterates in key order, which is the order in which the
// constructor creates the labels.
const QMap<QString, QString>& PlayerBarViewCell::buttonImages() {
    static const QMap<QString, QString> images{{"translate", "translateChinese"},
                                               {"favorite", "playerFavorite"},
                                               {"video", "tv"},
                                               {"startLoop", "startLoop"},
                                               {"endLoop", "endLoop"},
                                               {"replay", "replay"},
                                               {"next", "playNext"},
                                               {"play", "play"},
                                               {"rewind5", "rewindFiveSeconds"},
                                               {"rewind10", "rewindTenSeconds"},
                                               {"rewind20", "rewindTwentySeconds"}};
    return images;
}

QRect PlayerBarViewCell::slotRect(int k, int width) {
    // Slots are spread over the width less 15: for width 335, step is 320 * 0.1234375 = 39.5 and
    // x0 is 320 * 0.00625 + (39.5 - 35) / 2 = 2.25, so slot 0 sits at x 2, slot 1 at 42 and slot 7
    // at lround(278.75) = 279, all 7 pixels down and 28 square.
    const double step = (width - 15) * 0.1234375;
    const double x0 = (width - 15) * 0.00625 + (step - 35) / 2;
    return QRect(int(std::lround(x0 + k * step)), 7, kSlotSize, kSlotSize);
}

PlayerBarViewCell::PlayerBarViewCell(const QVariantMap& cellData, QWidget* parent)
    : QWidget(parent) {
    setMinimumHeight(kCellHeight);
    m_indexLabel = new QLabel(this);
    m_indexLabel->setAlignment(Qt::AlignCenter);
    m_indexLabel->setTextFormat(Qt::PlainText);
    m_indexLabel->setStyleSheet("color: white; background: transparent;");
    QFont font = m_indexLabel->font();
    font.setBold(true);
    m_indexLabel->setFont(font);

    for (auto it = buttonImages().begin(); it != buttonImages().end(); ++it) {
        auto* image = new QLabel(this);
        image->setPixmap(Images::icon(it.value()).pixmap(kImageSize, kImageSize));
        image->setScaledContents(true);
        image->setAccessibleName(it.key());
        image->setStyleSheet("background: transparent;");
        image->hide();
        // The rewinds show their seconds over the picture, as on the bar.
        if (it.key().startsWith("rewind")) {
            // mid(6) drops the "rewind" prefix, so "rewind10" shows "10"; as a child of the image,
            // the label hides and moves with it.
            auto* seconds = new QLabel(it.key().mid(6), image);
            seconds->setAlignment(Qt::AlignCenter);
            seconds->setGeometry(0, 0, kImageSize, kImageSize);
            seconds->setStyleSheet("color: white; background: transparent; font-size: 9px;"
                                   " font-weight: bold;");
        }
        m_allPlayerButtons.insert(it.key(), image);
    }
    m_tick = new QLabel(this);
    m_tick->setPixmap(Images::icon("tick").pixmap(24, 24));
    m_tick->setStyleSheet("background: transparent;");
    m_tick->hide();
    updateCellData(cellData);
}

void PlayerBarViewCell::updateCellData(const QVariantMap& cellData) {
    m_shown = SettingOptions::playerBarLayout(cellData);
    placeSlots();
}

void PlayerBarViewCell::placeSlots() {
    const int w = width();
    // The tick keeps a column of its own at the right, as a row's accessory
    // does: the slots share what is left of the row.
    const int slotsWidth = w - kTickColumn;
    m_indexLabel->setGeometry(slotRect(0, slotsWidth));
    for (QLabel* image : std::as_const(m_allPlayerButtons))
        image->hide();
    for (int i = 0; i < m_shown.size(); ++i) {
        // A name that is no button key gives a null label and an empty slot, and the next name
        // still takes slot i + 2, so positions are never closed up.
        QLabel* image = m_allPlayerButtons.value(m_shown.at(i));
        if (!image)
            continue;
        image->setGeometry(slotRect(i + 1, slotsWidth));
        image->show();
    }
    // The tick is centred in the row: (50 - 24) / 2 = 13 pixels down.
    m_tick->setGeometry(w - kTickColumn, (kCellHeight - 24) / 2, 24, 24);
}

void PlayerBarViewCell::setShade(double grey) {
    m_shade = QColor::fromRgbF(float(grey), float(grey), float(grey));
    updateStyle();
}

void PlayerBarViewCell::setCurrent(bool current) {
    m_current = current;
    updateStyle();
}

void PlayerBarViewCell::updateStyle() {
    // Without this attribute a plain QWidget subclass does not paint the style sheet's background.
    setAttribute(Qt::WA_StyledBackground, true);
    QString style = "PlayerBarViewCell {";
    if (m_shade.isValid())
        style += QString(" background-color: %1;").arg(m_shade.name());
    if (m_current)
        style += QString(" border: 3px solid %1;").arg(palette().color(QPalette::Highlight).name());
    setStyleSheet(style + " }");
}

void PlayerBarViewCell::setChecked(bool checked) {
    m_tick->setVisible(checked);
}

bool PlayerBarViewCell::isChecked() const {
    // Tests isHidden() rather than isVisible(), so the answer holds while the cell itself is not
    // shown yet.
    return !m_tick->isHidden();
}

void PlayerBarViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSlots();
}
