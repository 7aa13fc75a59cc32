#pragma once

#include "core/PlaceholderViewController.h"

// The settings screen, fourth tab of a publisher's tab bar.
class SettingViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    explicit SettingViewController(QObject* parent = nullptr);
};
