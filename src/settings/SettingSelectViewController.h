#pragma once

#include "settings/SettingListViewController.h"

// The general pick-one list (translation language, sleep timer, fonts, font
// sizes, pauses, the server, ...). Each row shows its option's title, or the
// option itself when the titles do not match the options one for one; the
// font list shows each font in itself, the size list an example at each size.
class SettingSelectViewController : public SettingListViewController {
    Q_OBJECT
public:
    using SettingListViewController::SettingListViewController;

protected:
    void fillRow(QListWidgetItem* row, int number, bool checked) override;
};
