#pragma once

#include "platform/ViewController.h"

#include <QPointer>
#include <QTime>
#include <QTimeEdit>
#include <functional>

// The reminder-time editor: a time-of-day picker (hours and minutes) that
// reports every change. On a phone it is pushed; on a tablet its view shows
// as a small popup at the row.
class TimePickerViewController : public ViewController {
    Q_OBJECT
public:
    explicit TimePickerViewController(QObject* parent = nullptr);

    // "HH:mm" text of exactly 5 characters sets the picker; anything else
    // leaves it at its initial time.
    void setTimeText(const QString& text);
    QTimeEdit* datePicker();

    // Called on every change, with the picker's time.
    std::function<void(const QTime&)> onTimeSelectChanged;

protected:
    QWidget* loadView() override;

private:
    QPointer<QTimeEdit> m_picker;
};
