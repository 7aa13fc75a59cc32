#pragma once

#include "platform/ViewController.h"
#include "settings/SettingItemRef.h"
#include "settings/SettingOptionList.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class GlobalVariables;
class QListWidgetItem;

// A pick-one list over a SettingItem's options. Choosing a row -- by any way
// of pressing it -- stores its number as the item's value and saves the
// settings at once; the list stays open (the back button leaves it). The
// chosen row is checked and selected; a value that names no row leaves every
// row unmarked. Subclasses draw the rows.
class SettingListViewController : public ViewController {
    Q_OBJECT
public:
    SettingListViewController(GlobalVariables& gVars, const SettingItemRef& settingItem,
                              QObject* parent = nullptr);

    SettingItemRef settingItem() const { return m_settingItem; }
    QStringList options() const { return m_options; }
    std::optional<QStringList> optionsTitle() const { return m_optionsTitle; }
    void setOptions(const QStringList& options) { m_options = options; }
    void setOptionsTitle(const std::optional<QStringList>& titles) { m_optionsTitle = titles; }

    SettingOptionList* table();
    // The row the item's value names, or none.
    std::optional<int> checkedRow() const;
    void didSelectRow(int row);
    void reloadData();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    // Fills `row` of the table from the options: a new row, or one filled
    // before, when the choice changed.
    virtual void fillRow(QListWidgetItem* row, int number, bool checked) = 0;

    GlobalVariables& gVars;

private:
    SettingItemRef m_settingItem;
    QStringList m_options;
    std::optional<QStringList> m_optionsTitle;
    QPointer<SettingOptionList> m_table;
};
