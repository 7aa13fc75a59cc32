#pragma once

#include "platform/AlertView.h"
#include "platform/DeviceInfo.h"

#include <QString>

class ProgressHud;
class QWidget;

// The orientation the overlays are placed by. On the desktop a window taller
// than wide counts as portrait.
enum class InterfaceOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    Unknown
};

// The shared overlays and the blocking question. Overlays go on `view`, or on
// the window (GlobalVariables::mainView) when none is given; without either
// nothing is shown. Main thread only; delays run on the platform clock.
class Overlays {
public:
    // Vertical offset of the text overlay below the view's centre, in points.
    static int textOffset(DeviceIdiom idiom, InterfaceOrientation orientation);
    static InterfaceOrientation orientationOf(const QWidget* window);

    // A short text that hides itself after `delay` seconds (0: at once).
    static ProgressHud* showHudText(const QString& text, QWidget* view, int delay);
    // A spinner labelled with `text`, at the view's centre, hidden after `delay`.
    static ProgressHud* showHudLabel(const QString& text, QWidget* view, int delay);

    // Asks through the platform's alert presenter and waits for the tap; the
    // main thread's timers and replies keep running meanwhile. Answers the
    // tapped button's index, also kept as lastModalIndex() for every alert.
    static int showModal(const AlertViewPtr& alert);
    static int lastModalIndex();
};
