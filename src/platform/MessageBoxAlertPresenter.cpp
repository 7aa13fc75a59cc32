#include "platform/MessageBoxAlertPresenter.h"

#include "platform/Localization.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

// A desktop message box's lines: wide enough to read, short enough to follow.
constexpr int kReadableWidth = 420;

// Qt makes a box as narrow as the longest word of its message, a column in
// the middle of the window: each label gets lines of a readable width (or
// its whole text, when shorter), within the screen.
void setReadableWidth(QMessageBox* box, const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int screenWidth =
        screen ? screen->availableGeometry().width() - 2 * kReadableWidth / 5 : kReadableWidth;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto* label = box->findChild<QLabel*>(name);
        if (!label)
            continue;
        int oneLine = 0;
        for (const QString& line : label->text().split('\n'))
            oneLine = std::max(oneLine, label->fontMetrics().horizontalAdvance(line) + 2);
        label->setMinimumWidth(std::max(0, std::min({oneLine, kReadableWidth, screenWidth})));
    }
}

} // namespace

MessageBoxAlertPresenter::MessageBoxAlertPresenter(QWidget* parentWindow)
    : m_parentWindow(parentWindow) {}

MessageBoxAlertPresenter::~MessageBoxAlertPresenter() {
    for (const OpenBox& entry : m_boxes)
        delete entry.box;
}

QList<QMessageBox*> MessageBoxAlertPresenter::openBoxes() const {
    QList<QMessageBox*> boxes;
    for (const OpenBox& entry : m_boxes)
        if (entry.box && entry.box->isVisible())
            boxes << entry.box;
    return boxes;
}

namespace {

// The alert's delegate hears of the button: clicked, then dismissed.
void tapped(const AlertView& alert, int index) {
    if (alert.clickedButtonAtIndex)
        alert.clickedButtonAtIndex(index);
    if (alert.didDismissWithButtonIndex)
        alert.didDismissWithButtonIndex(index);
}

QString kindOf(const AlertView& alert) {
    return QStringList{alert.title, alert.message, alert.buttonTitles().join(QChar(0))}.join(
        QChar(0));
}

} // namespace

QMessageBox* MessageBoxAlertPresenter::open(const AlertViewPtr& alert, Qt::WindowModality modality,
                                            std::function<void(int)> answered) {
    m_boxes.removeIf([](const OpenBox& entry) { return !entry.box || !entry.box->isVisible(); });
    const QString kind = kindOf(*alert);
    for (const OpenBox& entry : std::as_const(m_boxes)) {
        // A question waited for is answered to its own caller only.
        if (entry.kind != kind || modality == Qt::ApplicationModal)
            continue;
        entry.alike->append(alert);
        entry.box->raise();
        entry.box->activateWindow();
        return nullptr;
    }
    auto alike = std::make_shared<QList<AlertViewPtr>>();
    QMessageBox* box =
        makeBox(alert, m_parentWindow, [alike, answered = std::move(answered)](int index) {
            for (const AlertViewPtr& other : std::as_const(*alike))
                tapped(*other, index);
            if (answered)
                answered(index);
        });
    box->setWindowModality(modality);
    m_boxes.append({box, kind, alike});
    box->show();
    return box;
}

QMessageBox* MessageBoxAlertPresenter::makeBox(const AlertViewPtr& alert, QWidget* parent,
                                               std::function<void(int)> answered) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(alert->title);
    // Server texts reach alerts: the title and the message are never rich text.
    box->setText(alert->title.isEmpty() ? alert->message : alert->title);
    if (!alert->title.isEmpty() && !alert->message.isEmpty()) {
        box->setInformativeText(alert->message);
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel"))
            label->setTextFormat(Qt::PlainText);
    }
    box->setAccessibleName(alert->title.isEmpty() ? alert->message : alert->title);
    setReadableWidth(box, parent);

    QList<QAbstractButton*> buttons;
    QAbstractButton* escape = nullptr;
    if (!alert->cancelButtonTitle.isEmpty()) {
        escape = box->addButton(alert->cancelButtonTitle, QMessageBox::RejectRole);
        buttons << escape;
    }
    for (const QString& title : alert->otherButtonTitles)
        buttons << box->addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole
                                                           : QMessageBox::ActionRole);
    if (buttons.isEmpty()) {
        escape = box->addButton(localized("OK"), QMessageBox::AcceptRole);
        buttons << escape;
    }
    for (QAbstractButton* button : buttons)
        button->setAccessibleName(button->text());
    // Closing the box means cancel; an alert with several buttons and no
    // cancel button can only be answered with a button: no choice is made
    // for the user.
    if (escape || buttons.size() == 1)
        box->setEscapeButton(escape ? escape : buttons.first());
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.last()));

    QObject::connect(box, &QDialog::finished, box,
                     [alert, box, buttons, answered = std::move(answered)] {
                         QAbstractButton* clicked = box->clickedButton();
                         if (!clicked)
                             clicked = box->escapeButton();
                         int index = int(buttons.indexOf(clicked));
                         if (index < 0 || index >= alert->numberOfButtons())
                             index = 0;
                         tapped(*alert, index);
                         if (answered)
                             answered(index);
                     });
    return box;
}

void MessageBoxAlertPresenter::show(const AlertViewPtr& alert) {
    if (!alert)
        return;
    // The call returns at once; the box holds its window until answered.
    open(alert, m_parentWindow ? Qt::WindowModal : Qt::NonModal, {});
}

int MessageBoxAlertPresenter::showModal(const AlertViewPtr& alert) {
    if (!alert)
        return 0;
    QEventLoop loop;
    int answer = 0;
    QMessageBox* box = open(alert, Qt::ApplicationModal, [&](int index) {
        answer = index;
        loop.quit();
    });
    QPointer<QMessageBox> guard(box);
    // Closing the box without a button still ends the wait.
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (guard)
        guard->close();
    return answer;
}
