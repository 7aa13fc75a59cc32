#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAbstractButton;
class QShortcut;
class QWidget;
class ScreenAction;

// The desktop's keys for actions the screens already offer. A key made here
// works while its owner is shown and enabled in the active window, so a
// screen that is covered or on another tab answers none; the tooltip of the
// control names its keys.
class KeyShortcuts {
public:
    // Alt+Left, Backspace and Escape; without Escape for a screen whose
    // leaving loses something (the article's playback), where Escape only
    // closes what lies over it.
    static QList<QKeySequence> back(bool withEscape = true);
    // F5 and Ctrl+R.
    static QList<QKeySequence> refresh();

    // Each key clicks `button` (nothing while it is disabled); its tooltip
    // becomes "<accessible name> (<keys>)". The window's menu lists the
    // button under its accessible name, with the keys, even without any.
    static void attach(QAbstractButton* button, const QList<QKeySequence>& keys);
    // Each key runs `action` while `owner` is shown.
    static void add(QWidget* owner, const QList<QKeySequence>& keys, std::function<void()> action);
    // As add(), and the window's menu lists the action as `text` with its
    // keys, enabled while `control` (the owner when none) is shown and
    // enabled and `available`, if set, agrees (see ScreenAction).
    static ScreenAction* offer(QWidget* owner, QWidget* control, std::function<QString()> text,
                               const QList<QKeySequence>& keys, std::function<void()> action,
                               std::function<bool()> available = {});

    // "Name (Key, Key)", or the name alone without keys.
    static QString toolTip(const QString& name, const QList<QKeySequence>& keys);
};
