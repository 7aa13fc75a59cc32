#pragma once

#include "core/PlaceholderViewController.h"

// The user's vocabulary list, third tab of a publisher's tab bar.
class VocabularyViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    explicit VocabularyViewController(QObject* parent = nullptr);
};
