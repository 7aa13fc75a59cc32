/*
 * Walks a widget tree from a root and reports layout faults as text lines: pairs of visible
 * siblings whose painted frames meet, and visible widgets whose frame reaches past their parent's
 * rectangle. Both checks share walk(), which visits the root and then recurses only into children
 * that show, so a hidden widget hides its whole subtree from both checks. Frames come from
 * frameOf(), which prefers the bounding box of a mask over the geometry, and describe() turns each
 * widget into the class, object name, accessible name and geometry that make up a line.
 */
#include "support/LayoutChecks.h"

#include <QAbstractScrollArea>
#include <QWidget>

namespace LayoutChecks {

namespace {

bool shows(const QWidget* widget) {
    // A child window is left out because its geometry is not in the parent's coordinates; a widget
    // of zero width or height can neither meet a sibling nor stick out.
    return widget->isVisible() && !widget->isWindow() && !widget->geometry().isEmpty();
}

// The frame a widget paints in, in its parent: a mask narrows it.
QRect frameOf(const QWidget* widget) {
    if (!widget->mask().isEmpty())
        return widget->mask().boundingRect().translated(widget->pos());
    return widget->geometry();
}

bool scrolls(const QWidget* widget) {
    // A scroll area's viewport holds content larger than itself on purpose.
    const QWidget* parent = widget->parentWidget();
    const auto* area =
        parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    // True only for a direct child of a scroll area's viewport, the content the area moves; deeper
    // descendants are still checked against their own parents.
    return area && area->viewport() == parent;
}

QList<QWidget*> shownChildren(QWidget* parent) {
    QList<QWidget*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (shows(child))
            children << child;
    return children;
}

template <typename Visit> void walk(QWidget* widget, const Visit& visit) {
    visit(widget);
    for (QWidget* child : shownChildren(widget))
        walk(child, visit);
}

} // namespace

QString describe(const QWidget* widget) {
    if (!widget)
        return "(none)";
    const QRect r = widget->geometry();
    return QString("%1 \"%2\" [%3] (%4,%5 %6x%7)")
        .arg(widget->metaObject()->className(), widget->objectName(), widget->accessibleName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

bool inside(const QRect& inner, const QRect& outer) {
    return outer.contains(inner);
}

QStringList overlappingSiblings(QWidget* root, const OverlayTest& isOverlay) {
    QStringList found;
    walk(root, [&](QWidget* parent) {
        QList<QWidget*> children = shownChildren(parent);
        if (isOverlay)
            children.removeIf([&](const QWidget* child) { return isOverlay(child); });
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j)
                if (frameOf(children[i]).intersects(frameOf(children[j])))
                    found << describe(children[i]) + " meets " + describe(children[j]) + " in " +
                                 describe(parent);
    });
    return found;
}

QStringList outsideParents(QWidget* root, const OverlayTest& mayStickOut) {
    QStringList found;
    walk(root, [&](QWidget* widget) {
        // The root is never checked against its parent, which may be null; every other visited
        // widget was reached through shownChildren() and so has a parent.
        if (widget == root || scrolls(widget) || (mayStickOut && mayStickOut(widget)))
            return;
        if (!inside(frameOf(widget), widget->parentWidget()->rect()))
            found << describe(widget) + " leaves " + describe(widget->parentWidget());
    });
    return found;
}

QStringList faults(QWidget* root, const OverlayTest& isOverlay, const OverlayTest& mayStickOut) {
    return overlappingSiblings(root, isOverlay) + outsideParents(root, mayStickOut);
}

} // namespace LayoutChecks
