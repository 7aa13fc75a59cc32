#include "radio/RadioViewController.h"

#include "platform/Localization.h"

RadioViewController::RadioViewController(QObject* parent)
    : PlaceholderViewController(localized("Radio"), parent) {}
