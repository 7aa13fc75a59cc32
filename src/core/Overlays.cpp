/*
 * Places progress overlays and the blocking question. addHud picks the host widget and sets up an
 * overlay that removes itself once hidden. showHudText adds a margin and an offset chosen by
 * device idiom and window shape. showModal hands alerts to the platform presenter and keeps the
 * last answer in one index shared by the whole file.
 */
#include "core/Overlays.h"

#include "core/GlobalVariables.h"
#include "platform/ProgressHud.h"

#include <QWidget>

namespace {
// Shared by every blocking question, as a tap on any of them overwrites it.
int g_modalIndex = 0;

// An overlay that removes itself once hidden, on `view` or else the window.
ProgressHud* addHud(GlobalVariables* globals, QWidget* view, ProgressHud::Mode mode,
                    const QString& text) {
    // Without shared state there is no host; otherwise `view`, or else the main view, which may
    // itself be missing.
    QWidget* host = !globals ? nullptr : view ? view : globals->mainView();
    if (!host)
        return nullptr;
    ProgressHud* hud = ProgressHud::showHUDAddedTo(host, globals->clock());
    hud->setMode(mode);
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    return hud;
}
} // namespace

// Example: a phone window taller than wide gives 180, and wider than tall 100; a tablet gives 430
// or 300.
int Overlays::textOffset(DeviceIdiom idiom, InterfaceOrientation orientation) {
    const bool portrait = orientation == InterfaceOrientation::Portrait ||
                          orientation == InterfaceOrientation::PortraitUpsideDown;
    if (idiom == DeviceIdiom::Tablet)
        return portrait ? 430 : 300;
    return portrait ? 180 : 100;
}

InterfaceOrientation Overlays::orientationOf(const QWidget* window) {
    if (!window)
        return InterfaceOrientation::Unknown;
    // A square window counts as landscape, and LandscapeRight is never answered.
    return window->height() > window->width() ? InterfaceOrientation::Portrait
                                              : InterfaceOrientation::LandscapeLeft;
}

ProgressHud* Overlays::showHudText(const QString& text, QWidget* view, int delay) {
    GlobalVariables* globals = GlobalVariables::getInstance();
    ProgressHud* hud = addHud(globals, view, ProgressHud::Mode::Text, text);
    if (!hud)
        return nullptr;
    // Without a main view, the orientation is measured on the window that holds the overlay's
    // host.
    const QWidget* window =
        globals->mainView() ? globals->mainView() : hud->parentWidget()->window();
    hud->setMargin(10);
    hud->setYOffset(textOffset(globals->platform().device.idiom, orientationOf(window)));
    hud->hideAfterDelay(delay);
    return hud;
}

ProgressHud* Overlays::showHudLabel(const QString& text, QWidget* view, int delay) {
    ProgressHud* hud =
        addHud(GlobalVariables::getInstance(), view, ProgressHud::Mode::Indeterminate, text);
    if (hud)
        hud->hideAfterDelay(delay);
    return hud;
}

int Overlays::showModal(const AlertViewPtr& alert) {
    GlobalVariables* globals = GlobalVariables::getInstance();
    // Without a presenter or an alert nothing is shown, and the previous index comes back
    // unchanged.
    if (!globals || !globals->platform().alerts || !alert)
        return g_modalIndex;
    g_modalIndex = globals->platform().alerts->showModal(alert);
    return g_modalIndex;
}

int Overlays::lastModalIndex() {
    return g_modalIndex;
}
