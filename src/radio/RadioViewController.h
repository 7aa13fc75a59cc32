#pragma once

#include "core/PlaceholderViewController.h"

// The live radio screen; the shared state object keeps the one instance.
class RadioViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    explicit RadioViewController(QObject* parent = nullptr);
};
