#pragma once

#include "core/PlaceholderViewController.h"

// The channel list of one publisher, first tab of the publisher's tab bar.
// The application delegate hands it the publisher at each entry and asks it
// to load; its back button returns to the publishers.
class CategoryViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    explicit CategoryViewController(QObject* parent = nullptr);

    QString stringPublisher;   // short name
    QString stringPublisherId; // id in the library, as text

    void loadChannel();
    void backToPublisher();

signals:
    void channelLoaded(const QString& publisher);
};
