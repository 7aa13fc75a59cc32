#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// An action that a screen offers through one of its controls (or keys),
// listed in the window's menu with its keys. It belongs to `owner`, whose
// keys run it: it is listed while the owner is shown and not covered, and
// enabled while its control (the owner when none is given) is shown and
// enabled and `available`, if set, agrees; a checkable button's action is
// checked as its button. A child of the owner.
class ScreenAction : public QObject {
    Q_OBJECT
public:
    ScreenAction(QWidget* owner, QWidget* control, std::function<QString()> text,
                 QList<QKeySequence> keys, std::function<void()> run,
                 std::function<bool()> available = {});

    QWidget* owner() const { return m_owner; }
    // The control that offers the action; the owner when none was given.
    QWidget* control() const { return m_control ? m_control.data() : m_owner.data(); }
    QString text() const;
    const QList<QKeySequence>& keys() const { return m_keys; }
    // The keys listed; the owner's shortcuts are the caller's to match.
    void setKeys(const QList<QKeySequence>& keys) { m_keys = keys; }
    bool isListed(const QWidget* window) const;
    bool isEnabled() const;
    bool isCheckable() const;
    bool isChecked() const;
    // An action of a control that may hide by itself (a button that fades
    // out after a while) stays enabled while its control is hidden.
    void setWorksWhileHidden(bool works) { m_worksWhileHidden = works; }
    bool worksWhileHidden() const { return m_worksWhileHidden; }
    // The same path as the control or its keys, while enabled.
    void trigger() const;

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_control;
    std::function<QString()> m_text;
    QList<QKeySequence> m_keys;
    std::function<void()> m_run;
    std::function<bool()> m_available;
    bool m_worksWhileHidden = false;
};
