#pragma once

#include "platform/AlertView.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class QMessageBox;

// Alerts on QMessageBox. Title and message are shown as plain text. Button
// indexes follow AlertView: the cancel button (Escape, closing the box) is
// 0, the other buttons 1, 2, ... in order; an alert without buttons gets an
// "OK" button that reports index 0. `show` returns at once; the callbacks
// run on the main thread when a button is pressed. `showModal` blocks input
// to other windows and waits in a nested event loop.
//
// An alert belongs to the screen it was raised on: its box blocks the parent
// window until it is answered, so the reader cannot leave it standing over
// another screen. One alert of a kind (title, message and buttons) shows at
// a time: the same alert raised while its box shows opens none, and the one
// answer reaches every alert of the kind.
class MessageBoxAlertPresenter : public AlertPresenter {
public:
    explicit MessageBoxAlertPresenter(QWidget* parentWindow = nullptr);
    ~MessageBoxAlertPresenter() override;

    void show(const AlertViewPtr& alert) override;
    int showModal(const AlertViewPtr& alert) override;

    // The window the boxes are centred on (may be set after start-up).
    void setParentWindow(QWidget* window) override { m_parentWindow = window; }
    // The boxes shown and not yet answered, oldest first.
    QList<QMessageBox*> openBoxes() const;

    // Builds the box of `alert`; `answered` gets the button index once.
    static QMessageBox* makeBox(const AlertViewPtr& alert, QWidget* parent,
                                std::function<void(int)> answered);

private:
    struct OpenBox {
        QPointer<QMessageBox> box;
        QString kind;
        // The alerts of its kind raised while it showed.
        std::shared_ptr<QList<AlertViewPtr>> alike;
    };
    // The box of `alert`, or none when one of its kind shows (which then
    // answers it too); an application-modal question always gets its own.
    // `answered` gets the index once.
    QMessageBox* open(const AlertViewPtr& alert, Qt::WindowModality modality,
                      std::function<void(int)> answered);

    QPointer<QWidget> m_parentWindow;
    QList<OpenBox> m_boxes;
};
