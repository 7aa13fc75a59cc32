/*
 * Builds a window's Tab order from where its widgets sit, not from Qt's own focus chain.
 * readingOrder walks the widget tree depth first and orders each container's shown children into
 * rows, then left to right, moving a widget enclosed by an earlier sibling ahead of it. chain
 * keeps only the widgets from that walk that are enabled, visible and tab-focusable, and that no
 * later sibling fully covers. move and moveAmong step the focus through that list and wrap round
 * its ends. focusedControl reaches into a graphics view's scene for the widget that really holds
 * the focus.
 */
#include "platform/FocusChain.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>
#include <algorithm>

namespace {

// isHidden is true only for a widget hidden itself, not one hidden through an ancestor. Separate
// windows are left out because they are not laid out inside their parent.
bool shown(const QWidget* widget) {
    return !widget->isWindow() && !widget->isHidden();
}

// The shown children of `parent` in reading order.
QList<QWidget*> orderedChildren(const QWidget* parent) {
    QList<QWidget*> children;
    for (QObject* object : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(object); widget && shown(widget))
            children << widget;
    // The sort is stable, so siblings with the same top keep the order they have among the
    // parent's children.
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    // Rows: a widget that starts above the middle of the row's first one
    // shares its row, and a row reads left to right.
    QList<QWidget*> ordered;
    for (qsizetype i = 0; i < children.size();) {
        // Example: the row's first widget spans y 10 to 30, so its middle is 20. A sibling with
        // top 18 joins its row, and one with top 25 ends the row and starts the next.
        const int middle = children[i]->geometry().center().y();
        qsizetype end = i + 1;
        while (end < children.size() && children[end]->geometry().top() <= middle)
            ++end;
        QList<QWidget*> row = children.mid(i, end - i);
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
            return a->geometry().left() < b->geometry().left();
        });
        ordered << row;
        i = end;
    }
    // A widget laid over part of an earlier sibling reads before it.
    for (qsizetype i = 1; i < ordered.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            // Each later widget is compared with every earlier one. The first earlier widget that
            // strictly encloses it receives the move, and the widgets between shift one place
            // right.
            const QRect outer = ordered[j]->geometry();
            const QRect inner = ordered[i]->geometry();
            // Containment must be strict and the rects unequal, so two widgets with identical
            // geometry keep their row order.
            if (outer != inner && outer.contains(inner)) {
                ordered.move(i, j);
                break;
            }
        }
    }
    return ordered;
}

// Pre-order walk: a child comes before everything inside it, and its whole subtree comes before
// its next sibling.
void collect(const QWidget* parent, QList<QWidget*>& into) {
    for (QWidget* child : orderedChildren(parent)) {
        into << child;
        collect(child, into);
    }
}

// Only policies with the TabFocus bit qualify, so StrongFocus does and ClickFocus alone does not.
// A widget that passes its focus to a proxy is left out.
bool takesTab(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           widget->isEnabled();
}

} // namespace

// The root itself is never in the list, and a null root gives an empty one.
QList<QWidget*> FocusChain::readingOrder(QWidget* root) {
    QList<QWidget*> widgets;
    if (root)
        collect(root, widgets);
    return widgets;
}

bool FocusChain::isCovered(const QWidget* widget, const QWidget* root) {
    // Climbs from the widget towards root and asks, at each level, whether a later sibling of that
    // ancestor lies over it. The climb stops at a window, whose siblings do not lie over it.
    for (const QWidget* w = widget; w && w != root && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        const QObjectList& siblings = parent->children();
        // Later siblings lie on top.
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            auto* over = qobject_cast<QWidget*>(siblings[i]);
            // Only shown overlays that take mouse events count, and they must hold the whole rect;
            // a partial overlap leaves the widget a stop. Both geometries are in the same parent's
            // coordinates.
            if (over && shown(over) && !over->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                over->geometry().contains(w->geometry()))
                return true;
        }
    }
    return false;
}

QList<QWidget*> FocusChain::chain(QWidget* root) {
    QList<QWidget*> stops;
    // isVisible fails when any ancestor is hidden, so a root in a hidden window yields no stops.
    if (!root || !root->isVisible())
        return stops;
    for (QWidget* widget : readingOrder(root))
        if (takesTab(widget) && widget->isVisible() && !isCovered(widget, root))
            stops << widget;
    return stops;
}

bool FocusChain::isStop(QWidget* widget, QWidget* root) {
    // Same tests as chain, applied to one widget. A visible descendant implies a visible root, so
    // the answers agree.
    return widget && root && root->isAncestorOf(widget) && takesTab(widget) &&
           widget->isVisible() && !isCovered(widget, root);
}

QWidget* FocusChain::firstIn(QWidget* part, QWidget* root) {
    // A null part matches nothing, and part itself counts when it is a stop.
    for (QWidget* stop : chain(root))
        if (stop == part || (part && part->isAncestorOf(stop)))
            return stop;
    return nullptr;
}

bool FocusChain::move(QWidget* root, bool next) {
    const QList<QWidget*> stops = chain(root);
    QWidget* current = QApplication::focusWidget();
    // Climbs to the nearest ancestor that is a stop, so focus inside a composite control counts as
    // on that stop. Otherwise it ends at root or null, and neither is in stops.
    while (current && current != root && !stops.contains(current))
        current = current->parentWidget();
    return moveAmong(stops, current, next);
}

bool FocusChain::moveAmong(const QList<QWidget*>& stops, const QWidget* current, bool next) {
    if (stops.isEmpty())
        return false;
    const qsizetype at = stops.indexOf(current);
    const qsizetype count = stops.size();
    // Example with four stops: going back from 1 gives (1+3)%4 = 0, and going forward from 3 gives
    // 4%4 = 0. Adding count-1 instead of subtracting 1 keeps the index non-negative.
    const qsizetype target =
        at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget* FocusChain::focusedControl(QWidget* focus) {
    auto* view = qobject_cast<QGraphicsView*>(focus);
    // qgraphicsitem_cast yields null when the scene's focus item is no proxy widget, so the view
    // itself is then returned.
    auto* proxy = view && view->scene()
                      ? qgraphicsitem_cast<QGraphicsProxyWidget*>(view->scene()->focusItem())
                      : nullptr;
    if (!proxy || !proxy->widget())
        return focus;
    // The proxied widget is a window of its own, so its focusWidget names the child focused inside
    // it; without one the proxied widget stands.
    QWidget* inner = proxy->widget()->focusWidget();
    return inner ? inner : proxy->widget();
}
