/*
 * Edits one setting item's value through a pick-one list. Options and titles are read once at
 * construction. Clicks, activation and rowPressed all lead to didSelectRow(), which stores the row
 * number, redraws the rows through reloadData() and the subclass's fillRow(), and saves.
 */
#include "settings/SettingListViewController.h"

#include "core/GlobalVariables.h"
#include "settings/SettingOptionList.h"
#include "settings/SettingOptions.h"

#include <QVBoxLayout>

SettingListViewController::SettingListViewController(GlobalVariables& g,
                                                     const SettingItemRef& settingItem,
                                                     QObject* parent)
    : ViewController(parent), gVars(g), m_settingItem(settingItem) {
    const QVariantMap item = settingItem.item(gVars.settings().userSettings);
    m_options = SettingOptions::options(item);
    m_optionsTitle = SettingOptions::titles(item);
}

SettingOptionList* SettingListViewController::table() {
    // The view is requested first so that the table built in loadView() exists; m_table is a
    // QPointer, so it reads null once the list is destroyed.
    view();
    return m_table;
}

QWidget* SettingListViewController::loadView() {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new SettingOptionList(view);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setUniformItemSizes(false);
    // Rows as wide as the list whatever its width was at the first layout:
    // a row's own widget covers all of it, the selection included.
    m_table->setResizeMode(QListView::Adjust);
    connect(m_table, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { didSelectRow(m_table->row(item)); });
    connect(m_table, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { didSelectRow(m_table->row(item)); });
    connect(m_table, &SettingOptionList::rowPressed, this,
            &SettingListViewController::didSelectRow);
    layout->addWidget(m_table);
    return view;
}

void SettingListViewController::viewDidLoad() {
    view()->setAccessibleName(title());
    m_table->setAccessibleName(title());
    reloadData();
}

std::optional<int> SettingListViewController::checkedRow() const {
    const std::optional<int> row =
        SettingOptions::chosenRow(m_settingItem.item(gVars.settings().userSettings));
    // A stored value outside the options, such as 5 with three options or -1, checks no row.
    if (!row || *row < 0 || *row >= m_options.size())
        return std::nullopt;
    return row;
}

void SettingListViewController::reloadData() {
    SettingOptionList* list = table();
    const std::optional<int> checked = checkedRow();
    // The rows are filled again in place: a row a screen reader holds stays
    // valid, and a press the list reports never deletes the row it came from.
    if (list->count() != m_options.size()) {
        list->clear();
        for (int row = 0; row < m_options.size(); ++row)
            new QListWidgetItem(list);
    }
    for (int row = 0; row < m_options.size(); ++row)
        fillRow(list->item(row), row, checked && *checked == row);
    // showChosen() moves the selection while its guard is set, so this does not come back as a
    // press into didSelectRow().
    list->showChosen(checked);
}

void SettingListViewController::didSelectRow(int row) {
    if (row < 0 || row >= m_options.size())
        return;
    QVariantMap item = m_settingItem.item(gVars.settings().userSettings);
    // An empty map means the reference no longer finds its item, so nothing is stored or saved.
    if (item.isEmpty())
        return;
    // The value is the row number itself; the third row stores 2.
    item.insert("value", qint64(row));
    m_settingItem.setItem(gVars.settings().userSettings, item);
    reloadData();
    gVars.saveUserData(1);
    if (item.value("key").toString() == "site")
        gVars.startCheckNetworkStatus();
}
