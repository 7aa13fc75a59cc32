/*
 * Fills each layout row with a PlayerBarViewCell and keeps the current-row frame in step with the
 * list. fillRow() previews row n from a copy of the setting item whose value is n. It creates the
 * cell on the first fill and updates it afterwards, then builds the row's spoken name from the
 * shown buttons.
 */
#include "settings/SettingPlayerViewController.h"

#include "core/GlobalVariables.h"
#include "core/PlayerBarButtonNames.h"
#include "platform/Localization.h"
#include "settings/PlayerBarViewCell.h"

#include <QLabel>
#include <QListWidget>

PlayerBarViewCell* SettingPlayerViewController::cellAt(int row) {
    QListWidget* list = table();
    QListWidgetItem* item = list->item(row);
    return item ? qobject_cast<PlayerBarViewCell*>(list->itemWidget(item)) : nullptr;
}

void SettingPlayerViewController::viewDidLoad() {
    connect(table(), &QListWidget::currentRowChanged, this,
            &SettingPlayerViewController::showCurrentRow);
    SettingListViewController::viewDidLoad();
}

void SettingPlayerViewController::showCurrentRow() {
    for (int row = 0; row < table()->count(); ++row)
        if (PlayerBarViewCell* cell = cellAt(row))
            cell->setCurrent(row == table()->currentRow());
}

void SettingPlayerViewController::fillRow(QListWidgetItem* row, int number, bool checked) {
    QVariantMap copy = settingItem().item(gVars.settings().userSettings);
    // Only the copy gets the value, so the stored choice stays as it is; row 2 previews the layout
    // at options[2].
    copy.insert("value", qint64(number));
    PlayerBarViewCell* cell = cellAt(number);
    if (cell) {
        cell->updateCellData(copy);
    } else {
        cell = new PlayerBarViewCell(copy);
        cell->indexLabel()->setText(QString::number(number + 1));
        // Alternate rows differ: even rows get grey 0.7, odd rows 0.5.
        cell->setShade(number % 2 ? 0.5 : 0.7);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        row->setSizeHint(QSize(0, PlayerBarViewCell::kCellHeight));
        row->listWidget()->setItemWidget(row, cell);
    }
    cell->setChecked(checked);

    // Heard as the bar's own buttons, in their order; a name that is no
    // button shows nothing and says nothing.
    QStringList buttons;
    for (const QString& id : cell->shownButtons())
        if (const QString name = PlayerBarButtonNames::name(id); !name.isEmpty())
            buttons << name;
    // The first row reads "Layout 1: " followed by its button names joined with commas.
    const QString name = LocalizedFormat("Layout %d: %@", number + 1, buttons.join(", "));
    row->setData(Qt::AccessibleTextRole, name);
    row->setToolTip(name);
}
