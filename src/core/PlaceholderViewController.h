#pragma once

#include "platform/ViewController.h"

class QVBoxLayout;

// A screen that so far only names itself: a centred title over an empty
// page. Screens still to be written start from it.
class PlaceholderViewController : public ViewController {
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString& title, QObject* parent = nullptr);

protected:
    QWidget* loadView() override;
    // The page's column, for a screen that adds controls under its title.
    QVBoxLayout* contentLayout() const { return m_layout; }

private:
    QVBoxLayout* m_layout = nullptr;
};
