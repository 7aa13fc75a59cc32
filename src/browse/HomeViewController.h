#pragma once

#include "core/PlaceholderViewController.h"

#include <QPointer>

class AppDelegate;

// The home screen: one button per publisher, each entering it through the
// application delegate.
class HomeViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    explicit HomeViewController(QObject* parent = nullptr);

    QPointer<AppDelegate> parentDelegate;

    static const QStringList& publisherCodes();

protected:
    void viewDidLoad() override;
};
