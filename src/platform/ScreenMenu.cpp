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
    QHash<const QWidget*, qsizetype> place;
    const QList<QWidget*> order = FocusChain::readingOrder(window);
    for (qsizetype i = 0; i < order.size(); ++i)
        place.insert(order[i], i);
    auto placeOf = [&](const ScreenAction* action) {
        if (action->owner() == window)
            return order.size(); // the window's own actions come last
        if (const QWidget* control = action->control(); control && control->isVisible())
            return place.value(control, order.size());
        // A hidden control's action goes after what its owner shows.
        qsizetype last = place.value(action->owner(), order.size());
        for (qsizetype i = last + 1; i < order.size() && action->owner()->isAncestorOf(order[i]);
             ++i)
            last = i;
        return last;
    };
    for (ScreenAction* action : window->findChildren<ScreenAction*>())
        if (action->isListed(window))
            listed << action;
    std::stable_sort(
        listed.begin(), listed.end(),
        [&](const ScreenAction* a, const ScreenAction* b) { return placeOf(a) < placeOf(b); });
    QSet<QString> texts;
    QList<ScreenAction*> unique;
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
        entry->setShortcutContext(Qt::WidgetShortcut);
        entry->setEnabled(action->isEnabled());
        QObject::connect(entry, &QAction::triggered, menu,
                         [guard = QPointer<ScreenAction>(action)] {
                             if (guard)
                                 guard->trigger();
                         });
    }
}
