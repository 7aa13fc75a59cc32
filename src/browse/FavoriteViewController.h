#pragma once

#include "core/PlaceholderViewController.h"

// The favorites of all publishers, second tab of a publisher's tab bar.
class FavoriteViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    explicit FavoriteViewController(QObject* parent = nullptr);
};
