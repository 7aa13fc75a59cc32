#pragma once

#include "settings/SettingListViewController.h"

class PlayerBarViewCell;

// The pick-one list of player-bar layouts: each row, numbered from 1,
// previews its layout's seven buttons.
class SettingPlayerViewController : public SettingListViewController {
    Q_OBJECT
public:
    using SettingListViewController::SettingListViewController;

    PlayerBarViewCell* cellAt(int row);

protected:
    void viewDidLoad() override;
    void fillRow(QListWidgetItem* row, int number, bool checked) override;

private:
    // The cells cover the list's own drawing of its current row.
    void showCurrentRow();
};
