#pragma once

#include "platform/DeviceInfo.h"
#include "settings/MiscFunctionItem.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// A row of the settings screen's last section: a fixed function with its
// button, or a line of information without one. The button, and a click on
// a button row, hand the row's `function` to the settings screen.
class MiscSettingViewCell : public QWidget {
    Q_OBJECT
public:
    using FunctionHandler = std::function<void(const QString& function)>;

    MiscSettingViewCell(const MiscFunctionItem& item, DeviceIdiom idiom, int cellHeight,
                        FunctionHandler parents, QWidget* parent = nullptr);

    void updateCellData(const MiscFunctionItem& item);
    MiscFunctionItem settingItem() const { return m_item; }
    QPushButton* getButton() const { return m_functionButton; }
    QLabel* title() const { return m_title; }
    QLabel* detail() const { return m_detail; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void runFunction();

    MiscFunctionItem m_item;
    FunctionHandler m_parents;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_functionButton = nullptr;
};
