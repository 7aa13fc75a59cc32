#include "settings/SettingListViewController.h"

#include "core/GlobalVariables.h"
#include "settings/SettingOptions.h"

#include <QListWidget>
#include <QVBoxLayout>

SettingListViewController::SettingListViewController(GlobalVariables& g,
                                                     const SettingItemRef& settingItem,
                                                     QObject* parent)
    : ViewController(parent), gVars(g), m_settingItem(settingItem) {
    const QVariantMap item = settingItem.item(gVars.settings().userSettings);
    m_options = SettingOptions::options(item);
    m_optionsTitle = SettingOptions::titles(item);
}

QListWidget* SettingListViewController::table() {
    view();
    return m_table;
}

QWidget* SettingListViewController::loadView() {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QListWidget(view);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setUniformItemSizes(false);
    connect(m_table, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { didSelectRow(m_table->row(item)); });
    connect(m_table, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { didSelectRow(m_table->row(item)); });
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
    if (!row || *row < 0 || *row >= m_options.size())
        return std::nullopt;
    return row;
}

void SettingListViewController::reloadData() {
    QListWidget* list = table();
    const int current = list->currentRow();
    list->clear();
    const std::optional<int> checked = checkedRow();
    for (int row = 0; row < m_options.size(); ++row) {
        auto* item = new QListWidgetItem(list);
        fillRow(item, row, checked && *checked == row);
    }
    if (current >= 0 && current < list->count())
        list->setCurrentRow(current);
}

void SettingListViewController::didSelectRow(int row) {
    if (row < 0 || row >= m_options.size())
        return;
    QVariantMap item = m_settingItem.item(gVars.settings().userSettings);
    if (item.isEmpty())
        return;
    item.insert("value", qint64(row));
    m_settingItem.setItem(gVars.settings().userSettings, item);
    reloadData();
    gVars.saveUserData(1);
    if (item.value("key").toString() == "site")
        gVars.startCheckNetworkStatus();
}
