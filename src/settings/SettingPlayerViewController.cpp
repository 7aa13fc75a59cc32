#include "settings/SettingPlayerViewController.h"

#include "core/GlobalVariables.h"
#include "platform/Localization.h"
#include "settings/PlayerBarViewCell.h"

#include <QLabel>
#include <QListWidget>

PlayerBarViewCell* SettingPlayerViewController::cellAt(int row) {
    QListWidget* list = table();
    QListWidgetItem* item = list->item(row);
    return item ? qobject_cast<PlayerBarViewCell*>(list->itemWidget(item)) : nullptr;
}

void SettingPlayerViewController::fillRow(QListWidgetItem* row, int number, bool checked) {
    QVariantMap copy = settingItem().item(gVars.userSettings);
    copy.insert("value", qint64(number));
    auto* cell = new PlayerBarViewCell(copy);
    cell->setChecked(checked);
    cell->indexLabel()->setText(QString::number(number + 1));
    const float grey = number % 2 ? 0.5f : 0.7f;
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(grey, grey, grey));
    cell->setPalette(palette);
    cell->setAutoFillBackground(true);

    const QString name =
        LocalizedFormat("Layout %d: %@", number + 1, cell->shownButtons().join(", "));
    row->setData(Qt::AccessibleTextRole, name);
    row->setToolTip(name);
    row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    row->setSizeHint(QSize(0, PlayerBarViewCell::kCellHeight));
    row->listWidget()->setItemWidget(row, cell);
}
