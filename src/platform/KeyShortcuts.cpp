/*
 * Turns key lists into window-wide shortcuts and names the keys in tooltips. attach hands a button
 * to offer, which wires the keys through add and creates a ScreenAction for the window's menu; the
 * tooltip then names the keys, except that an ImageButton is given the keys to show itself.
 */
#include "platform/KeyShortcuts.h"

#include "platform/ImageButton.h"
#include "platform/ScreenAction.h"
#include "platform/ToolTipText.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QStringList>

namespace {
// What a button is called where its keys are listed.
QString nameOf(const QAbstractButton* button) {
    // The accessible name wins; otherwise the text loses its mnemonic ampersands, so "&Refresh"
    // reads "Refresh".
    return button->accessibleName().isEmpty() ? button->text().remove('&')
                                              : button->accessibleName();
}
} // namespace

QList<QKeySequence> KeyShortcuts::back(bool withEscape) {
    QList<QKeySequence> keys{QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)};
    if (withEscape)
        keys << QKeySequence(Qt::Key_Escape);
    return keys;
}

QList<QKeySequence> KeyShortcuts::refresh() {
    return {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)};
}

void KeyShortcuts::attach(QAbstractButton* button, const QList<QKeySequence>& keys) {
    if (!button)
        return;
    // The button serves as owner and control, and its name is passed as a function, so it is read
    // when needed rather than fixed now.
    offer(
        button, button, [button] { return nameOf(button); }, keys,
        [button] {
            if (button->isEnabled())
                button->click();
        });
    if (auto* image = qobject_cast<ImageButton*>(button)) {
        image->setShortcutKeys(keys);
        return;
    }
    ToolTipText::set(button, toolTip(nameOf(button), keys));
}

void KeyShortcuts::add(QWidget* owner, const QList<QKeySequence>& keys,
                       std::function<void()> action) {
    if (!owner)
        return;
    for (const QKeySequence& key : keys) {
        // One shortcut per key, a child of the owner, so it is deleted with it; an empty list
        // makes none.
        auto* shortcut = new QShortcut(key, owner);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, owner, action);
    }
}

ScreenAction* KeyShortcuts::offer(QWidget* owner, QWidget* control, std::function<QString()> text,
                                  const QList<QKeySequence>& keys, std::function<void()> action,
                                  std::function<bool()> available) {
    if (!owner)
        return nullptr;
    add(owner, keys, action);
    return new ScreenAction(owner, control, std::move(text), keys, std::move(action),
                            std::move(available));
}

QString KeyShortcuts::toolTip(const QString& name, const QList<QKeySequence>& keys) {
    if (keys.isEmpty())
        return name;
    QStringList texts;
    for (const QKeySequence& key : keys)
        texts << key.toString(QKeySequence::NativeText);
    // E.g. "Reload" with F5 and Ctrl+R gives "Reload (F5, Ctrl+R)", in the platform's own key
    // notation.
    return QStringLiteral("%1 (%2)").arg(name, texts.join(QStringLiteral(", ")));
}
