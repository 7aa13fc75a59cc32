#pragma once

#include "platform/DeviceInfo.h"
#include "settings/SettingItemRef.h"
#include "settings/SettingRowTexts.h"

#include <QAbstractButton>

class GlobalVariables;
class QCheckBox;
class QLabel;

// A row of the settings table for one SettingItem: its title, a second line
// with the current value, and an on/off switch for switch settings, which
// saves at once. Clicking the row (or Enter/Space while it has the focus)
// emits clicked(): the settings screen opens the row's editor. The row edits
// the item it was last given, in place in the settings.
class SettingViewCell : public QAbstractButton {
    Q_OBJECT
public:
    SettingViewCell(GlobalVariables& gVars, const SettingItemRef& item, DeviceIdiom idiom,
                    int cellHeight, QWidget* parent = nullptr);

    void updateCellData(const SettingItemRef& item);
    SettingItemRef settingItem() const { return m_item; }
    SettingRowTexts texts() const { return m_texts; }

    QLabel* title() const { return m_title; }
    QLabel* detail() const { return m_detail; }
    QCheckBox* booleanSwitch() const { return m_booleanSwitch; }
    bool hasDisclosureIndicator() const;

    // The switch was turned: store it as the item's value and save; the
    // reminder's switch also re-arms (or cancels) the daily reminder.
    void switchChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlobalVariables& gVars;
    SettingItemRef m_item;
    SettingRowTexts m_texts;
    bool m_switchOnly = false;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    QCheckBox* m_booleanSwitch = nullptr;
    QLabel* m_disclosure = nullptr;
};
