#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;

// One alert: a title, a plain-text message and its buttons. Button indexes:
// the cancel button, when there is one, is 0 and the other buttons follow.
// Callbacks arrive on the main thread after the user tapped a button; an
// empty function means the alert has no delegate for it.
struct AlertView {
    QString title;
    QString message;
    QString cancelButtonTitle;
    QStringList otherButtonTitles;
    std::function<void(int)> clickedButtonAtIndex;
    std::function<void(int)> didDismissWithButtonIndex;

    QStringList buttonTitles() const;
    QString buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(buttonTitles().size()); }

    static std::shared_ptr<AlertView> make(const QString& title, const QString& message,
                                           const QString& cancelButtonTitle,
                                           const QStringList& otherButtonTitles = {});
};
using AlertViewPtr = std::shared_ptr<AlertView>;

// Shows alerts. `show` returns at once; `showModal` waits in a nested event
// loop and returns the tapped button's index (the callbacks run as well).
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void show(const AlertViewPtr& alert) = 0;
    virtual int showModal(const AlertViewPtr& alert) = 0;
    // The window alerts belong to (set once it exists); none by default.
    virtual void setParentWindow(QWidget* window) { Q_UNUSED(window) }
};
