#include "settings/SettingViewCell.h"

#include "core/GlobalVariables.h"
#include "platform/Localization.h"
#include "platform/ToolTipText.h"
#include "settings/SettingRowFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionFocusRect>

SettingViewCell::SettingViewCell(GlobalVariables& g, const SettingItemRef& item, DeviceIdiom idiom,
                                 int cellHeight, QWidget* parent)
    : QAbstractButton(parent), gVars(g) {
    setFocusPolicy(Qt::StrongFocus);
    QHBoxLayout* layout = SettingRowFrame::build(this, idiom, cellHeight, &m_title, &m_detail);
    m_booleanSwitch = new QCheckBox(this);
    m_booleanSwitch->setCursor(Qt::PointingHandCursor);
    // The switch stores on its flip, whatever flipped it: a click, Space,
    // or a screen reader's toggle action, which emits no click.
    connect(m_booleanSwitch, &QCheckBox::toggled, this, &SettingViewCell::switchChanged);
    // A click on a row that is only a switch flips the switch.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_switchOnly)
            m_booleanSwitch->click();
    });
    layout->addWidget(m_booleanSwitch, 0, Qt::AlignVCenter);
    m_disclosure = new QLabel(QStringLiteral("\u203A"), this);
    QFont chevron = m_disclosure->font();
    chevron.setPixelSize(22);
    m_disclosure->setFont(chevron);
    layout->addWidget(m_disclosure, 0, Qt::AlignVCenter);
    updateCellData(item);
}

bool SettingViewCell::hasDisclosureIndicator() const {
    return !m_disclosure->isHidden();
}

void SettingViewCell::updateCellData(const SettingItemRef& item) {
    m_item = item;
    const QVariantMap values = item.item(gVars.settings().userSettings);
    m_texts = SettingRowTexts::of(values);
    // The reminder's row opens its time editor; the other switch rows do
    // nothing but their switch.
    m_switchOnly = m_texts.showsSwitch && !values.contains("stringValue");
    m_title->setText(m_texts.title);
    m_detail->setText(m_texts.detail);
    m_detail->setVisible(!m_texts.detail.isEmpty());
    m_booleanSwitch->setVisible(m_texts.showsSwitch);
    if (m_texts.showsSwitch) {
        const QSignalBlocker shownOnly(m_booleanSwitch);
        m_booleanSwitch->setChecked(m_texts.switchOn);
    }
    m_booleanSwitch->setAccessibleName(m_texts.title);
    m_booleanSwitch->setAccessibleDescription(m_texts.detail);
    // Such a row is one stop of Tab: the switch, which Space flips.
    setFocusProxy(m_switchOnly ? m_booleanSwitch : nullptr);
    m_disclosure->setVisible(m_texts.disclosure);
    // The title names the row and the detail describes it, as for its
    // switch: a screen reader says each once.
    setAccessibleName(m_texts.title);
    ToolTipText::set(this, m_texts.detail);
    update();
}

void SettingViewCell::switchChanged(bool on) {
    QVariantMap item = m_item.item(gVars.settings().userSettings);
    if (item.isEmpty())
        return;
    item.insert("value", on);
    m_item.setItem(gVars.settings().userSettings, item);
    gVars.saveUserData(1);
    updateCellData(m_item);
    if (item.value("key").toString() == "localNotificationTime")
        gVars.startLocalNotification();
}

void SettingViewCell::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
