/*
 * Builds the reminder time editor on first use of its view: one 24-hour QTimeEdit whose every
 * change goes to onTimeSelectChanged. setTimeText reaches the editor through datePicker(), which
 * calls view() first, so loadView has set m_picker even before the view is shown.
 */
#include "settings/TimePickerViewController.h"

#include "platform/Localization.h"

#include <QTimeEdit>
#include <QVBoxLayout>

TimePickerViewController::TimePickerViewController(QObject* parent) : ViewController(parent) {}

QWidget* TimePickerViewController::loadView() {
    auto* view = new QWidget;
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(24, 24, 24, 24);
    m_picker = new QTimeEdit(view);
    m_picker->setDisplayFormat("HH:mm");
    // Stepping past the end of a section wraps round, for example minutes 59 up to 00.
    m_picker->setWrapping(true);
    m_picker->setAccessibleName(localized("Reminder time"));
    QFont font = m_picker->font();
    font.setPixelSize(28);
    m_picker->setFont(font);
    m_picker->setMinimumSize(160, 48);
    connect(m_picker, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        if (onTimeSelectChanged)
            onTimeSelectChanged(time);
    });
    layout->addWidget(m_picker, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
    return view;
}

QTimeEdit* TimePickerViewController::datePicker() {
    view();
    return m_picker;
}

void TimePickerViewController::setTimeText(const QString& text) {
    // Texts of other lengths, like "7:30", leave the picker as it is.
    if (text.size() != 5)
        return;
    const QTime time = QTime::fromString(text, "HH:mm");
    if (time.isValid()) {
        // Blocked so that showing the stored time does not report it back as a change.
        const QSignalBlocker block(datePicker());
        datePicker()->setTime(time);
    }
}
