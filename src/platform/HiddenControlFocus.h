#pragma once

#include <QObject>

class QWidget;

// A control that is hidden or disabled takes no focus, and says so: Qt
// lists a hidden control under its shown parent in the accessibility tree,
// and reports a control focusable as long as its focus policy lets it be,
// hidden or disabled, so a screen reader met hidden buttons (a root screen's
// back button) and disabled ones (the player bar's Play video) among those
// it may focus. Watching the application, this sets a widget's focus policy
// to none while it is hidden or disabled and gives it back once it shows
// enabled. Widgets that pass their focus on to another keep theirs (the
// policy would reach that one too), as do windows. A policy set meanwhile is
// the one the widget shows with.
class HiddenControlFocus : public QObject {
    Q_OBJECT
public:
    // Once, before the first window shows; main thread only.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    // The widget and, when it is hidden, everything under it; a hidden or
    // disabled child that hears nothing itself.
    static void follow(QWidget* widget);
    static void suppress(QWidget* widget);
    static void restore(QWidget* widget);
};
