/*
 * Shows one controller's view as a separate full-screen, application-modal window and later puts
 * it away. Each step is bracketed with appearance transitions on the presented controller and on
 * the outermost ancestor of the presenting one. present detaches the view, sizes it to the
 * presenting view's screen and activates it. dismiss hides the view, lets the covered root appear
 * again and reactivates the window underneath. An event filter turns a Close of the presented view
 * into dismiss, and m_presented stops either call from acting twice.
 */
#include "platform/FullScreenPresentation.h"

#include "platform/ViewController.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
ViewController* outermost(ViewController* controller) {
    // Follows parentViewController to the top; a null controller stays null.
    while (controller && controller->parentViewController())
        controller = controller->parentViewController();
    return controller;
}
} // namespace

FullScreenPresentation::FullScreenPresentation(ViewController* presenting,
                                               ViewController* presented, QObject* parent)
    : QObject(parent), m_presenting(presenting), m_shown(presented) {}

FullScreenPresentation::~FullScreenPresentation() {
    // The filter is removed only while the view still exists.
    if (m_shown && m_shown->isViewLoaded())
        m_shown->view()->removeEventFilter(this);
}

void FullScreenPresentation::present() {
    if (m_presented || !m_shown)
        return;
    m_presented = true;
    ViewController* root = outermost(m_presenting);
    // Only screens on show are covered, and only they come back.
    m_covered = root && root->isOnScreen() ? root : nullptr;
    QWidget* view = m_shown->view();
    if (m_covered)
        m_covered->beginAppearanceTransition(false, true);
    m_shown->beginAppearanceTransition(true, true);
    // With no parent the view becomes a top-level of its own, so the window flag and modality
    // apply to that window.
    view->setParent(nullptr);
    view->setWindowFlag(Qt::Window);
    view->setWindowModality(Qt::ApplicationModal);
    view->installEventFilter(this);
    // Without a window manager nothing would make the window fill the screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    // The presenting view's screen is preferred, so a second monitor keeps the presentation; the
    // primary screen is the fallback.
    if (m_presenting && m_presenting->isViewLoaded() && m_presenting->view()->screen())
        screen = m_presenting->view()->screen();
    if (screen)
        view->setGeometry(screen->geometry());
    view->showFullScreen();
    view->activateWindow();
    if (m_covered)
        m_covered->endAppearanceTransition();
    // Tested again because the QPointer may have cleared during the calls above.
    if (m_shown)
        m_shown->endAppearanceTransition();
}

void FullScreenPresentation::dismiss() {
    if (!m_presented)
        return;
    m_presented = false;
    // The appearance hooks may delete this object; self tells, after them, whether members may
    // still be touched.
    QPointer<FullScreenPresentation> self(this);
    if (m_shown) {
        m_shown->beginAppearanceTransition(false, true);
        // Rechecked because beginAppearanceTransition may have destroyed the controller.
        if (m_shown && m_shown->isViewLoaded()) {
            m_shown->view()->removeEventFilter(this);
            m_shown->view()->hide();
        }
    }
    if (m_covered)
        m_covered->beginAppearanceTransition(true, true);
    if (m_shown)
        m_shown->endAppearanceTransition();
    if (m_covered)
        m_covered->endAppearanceTransition();
    m_covered = nullptr;
    if (!self)
        return;
    // Hiding the active window activates none by itself (not without a
    // window manager, at least): the keys would reach no screen.
    if (m_presenting && m_presenting->isViewLoaded()) {
        QWidget* below = m_presenting->view()->window();
        if (below->isVisible() && !below->isActiveWindow()) {
            below->raise();
            below->activateWindow();
        }
    }
    // Reached only when this object survived the hooks.
    emit dismissed();
}

bool FullScreenPresentation::eventFilter(QObject* watched, QEvent* event) {
    // m_presented is checked, so a Close arriving after dismissal does nothing.
    if (event->type() == QEvent::Close && m_shown && m_shown->isViewLoaded() &&
        watched == m_shown->view() && m_presented)
        dismiss();
    return QObject::eventFilter(watched, event);
}
