/*
 * Shows one MiscFunctionItem as a settings row: SettingRowFrame lays out title and detail, and a
 * button is added at the right. updateCellData() copies the item in and resets texts, accessible
 * names and visibility, so one cell can be refilled. The button's click and a left release inside
 * the row both go through runFunction().
 */
#include "settings/MiscSettingViewCell.h"

#include "settings/SettingRowFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// A button text is not a shortcut: "&" shows as itself.
QString buttonText(const QString& text) {
    // Each "&" is doubled so Qt shows it as a character instead of taking it as a shortcut marker.
    return QString(text).replace('&', "&&");
}

} // namespace

MiscSettingViewCell::MiscSettingViewCell(const MiscFunctionItem& item, DeviceIdiom idiom,
                                         int cellHeight, FunctionHandler parents, QWidget* parent)
    : QWidget(parent), m_parents(std::move(parents)) {
    QHBoxLayout* layout = SettingRowFrame::build(this, idiom, cellHeight, &m_title, &m_detail);
    m_functionButton = new QPushButton(this);
    m_functionButton->setMinimumWidth(95);
    connect(m_functionButton, &QPushButton::clicked, this, &MiscSettingViewCell::runFunction);
    layout->addWidget(m_functionButton, 0, Qt::AlignVCenter);
    updateCellData(item);
}

void MiscSettingViewCell::updateCellData(const MiscFunctionItem& item) {
    m_item = item;
    m_functionButton->setText(buttonText(item.buttonText()));
    m_functionButton->setAccessibleName(item.buttonText());
    m_functionButton->setVisible(item.hasButton());
    m_title->setText(item.titleText());
    const QString detail = item.detailText();
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    // A screen reader hears title and detail as one name, joined by a comma, or the title alone
    // when there is no detail.
    setAccessibleName(detail.isEmpty() ? item.titleText() : item.titleText() + ", " + detail);
    update();
}

void MiscSettingViewCell::runFunction() {
    // Information rows, rows with an empty function and an unset handler all leave a click without
    // effect.
    if (m_item.hasButton() && !m_item.function.isEmpty() && m_parents)
        m_parents(m_item.function);
}

void MiscSettingViewCell::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        runFunction();
    QWidget::mouseReleaseEvent(event);
}
