#pragma once

#include <QRect>
#include <QStringList>
#include <functional>

class QWidget;

// What a user sees as a broken layout: visible controls drawn over one
// another, or cut off by the edge of what holds them. Each fault comes back
// as a line naming the widgets (class, object name, accessible name) and
// their frames.
namespace LayoutChecks {

// Answers true for a widget that is meant to lie over its siblings (a
// popover, the focus ring, a row laid over a list).
using OverlayTest = std::function<bool(const QWidget*)>;

QString describe(const QWidget* widget);
// Pairs of visible siblings under `root` (itself included) whose frames meet.
QStringList overlappingSiblings(QWidget* root, const OverlayTest& isOverlay = {});
// Visible widgets under `root` that reach outside their parent, but for the
// content of scroll areas, which scrolls.
QStringList outsideParents(QWidget* root, const OverlayTest& mayStickOut = {});
// Both of the above; `mayStickOut` names widgets placed past their
// parent's edge on purpose.
QStringList faults(QWidget* root, const OverlayTest& isOverlay = {},
                   const OverlayTest& mayStickOut = {});
// Whether `inner` lies wholly inside `outer`.
bool inside(const QRect& inner, const QRect& outer);

} // namespace LayoutChecks
