/*
 * Builds the window's menu: actions() ranks each listed ScreenAction by the reading-order position
 * of its control, sorts them and keeps one per text; fill() turns them into entries that call back
 * into the actions, and popup() opens the menu with an entry active.
 */
#include "platform/ScreenMenu.h"

#include "platform/ButtonText.h"
#include "platform/FocusChain.h"
#include "platform/ScreenAction.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <algorithm>

QList<ScreenAction*> ScreenMenu::actions(QWidget* window) {
    QList<ScreenAction*> listed;
    if (!window)
        return listed;
    // Maps each widget in reading order to its index; a widget absent from the map gets
    // order.size(), the place of the window's own actions.
    QHash<const QWidget*, qsizetype> place;
    const QList<QWidget*> order = FocusChain::readingOrder(window);
    for (qsizetype i = 0; i < order.size(); ++i)
        place.insert(order[i], i);
    // After everything shown under `parent`.
    auto afterAllOf = [&](const QWidget* parent) {
        // Walks on while widgets still descend from parent and returns just past the last: with
        // order A, B, B1, B2, C and B1, B2 inside B, afterAllOf(B) is 3.5, between B2 and C. An
        // unplaced parent gives order.size() plus 0.5, after the window's own actions.
        qsizetype last = place.value(parent, order.size());
        for (qsizetype i = last + 1; i < order.size() && parent->isAncestorOf(order[i]); ++i)
            last = i;
        return double(last) + 0.5;
    };
    auto placeOf = [&](const ScreenAction* action) {
        if (action->owner() == window)
            return double(order.size()); // the window's own actions come last
        const QWidget* control = action->control();
        if (control && control->isVisible())
            return double(place.value(control, order.size()));
        // A control faded out keeps its place among the siblings shown, so
        // that the menu reads the same before and after the fade.
        const QWidget* parent =
            control && action->worksWhileHidden() ? control->parentWidget() : nullptr;
        if (parent && parent->isVisible() && place.contains(parent)) {
            const QRect at = control->geometry();
            for (qsizetype i = place.value(parent) + 1;
                 i < order.size() && parent->isAncestorOf(order[i]); ++i) {
                const QRect other = order[i]->geometry();
                // The first direct sibling to the right in the hidden control's row, or below its
                // middle, takes the control just in front of it, at that sibling's index minus
                // 0.5.
                const bool sameRow =
                    other.top() <= at.center().y() && other.bottom() >= at.center().y();
                if (order[i]->parentWidget() == parent &&
                    (sameRow ? other.left() > at.left() : other.top() > at.center().y()))
                    return double(i) - 0.5;
            }
            return afterAllOf(parent);
        }
        // Else after what its owner shows.
        return afterAllOf(action->owner());
    };
    for (ScreenAction* action : window->findChildren<ScreenAction*>())
        if (action->isListed(window))
            listed << action;
    // Stable, so actions with equal places keep the order findChildren gave; places are computed
    // again on each comparison.
    std::stable_sort(
        listed.begin(), listed.end(),
        [&](const ScreenAction* a, const ScreenAction* b) { return placeOf(a) < placeOf(b); });
    QSet<QString> texts;
    QList<ScreenAction*> unique;
    // Of actions sharing a text, only the first in menu order stays.
    for (ScreenAction* action : listed) {
        const QString text = action->text();
        if (texts.contains(text))
            continue;
        texts.insert(text);
        unique << action;
    }
    return unique;
}

void ScreenMenu::fill(QMenu* menu, QWidget* window) {
    menu->clear();
    for (ScreenAction* action : actions(window)) {
        QAction* entry = menu->addAction(ButtonText::escaped(action->text()));
        // Keys shown, and working while the menu is open: the window's own
        // keys wait meanwhile, so the two never compete.
        entry->setShortcuts(action->keys());
        // WidgetShortcut limits the keys to the menu.
        entry->setShortcutContext(Qt::WidgetShortcut);
        entry->setEnabled(action->isEnabled());
        entry->setCheckable(action->isCheckable());
        entry->setChecked(action->isChecked());
        // The entry holds a guarded pointer, so an action deleted while the menu is open is
        // skipped.
        QObject::connect(entry, &QAction::triggered, menu,
                         [guard = QPointer<ScreenAction>(action)] {
                             if (guard)
                                 guard->trigger();
                         });
    }
}

void ScreenMenu::popup(QMenu* menu, const QPoint& at) {
    menu->popup(at);
    for (QAction* entry : menu->actions())
        if (entry->isEnabled() && entry->isVisible() && !entry->isSeparator()) {
            menu->setActiveAction(entry);
            return;
        }
}
