/*
 * Hosts one root view controller's view in a margin-free layout and drives that root's appearance
 * hooks on the window's first non-spontaneous show and hide and on each root swap. A swap with a
 * transition grabs a picture of the old screen, puts the new view in place at once and fades the
 * picture out over it; the did-hooks wait in m_leaving and m_root until endTransition runs, when
 * the fade finishes or through finishTransition. The window title follows the visible controller's
 * display title.
 */
#include "platform/Window.h"

#include "platform/Accessible.h"
#include "platform/FocusChain.h"
#include "platform/FocusRing.h"
#include "platform/Localization.h"
#include "platform/ScreenMenu.h"
#include "platform/ViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

// The title is set before any root exists, so an empty window is titled with the application's
// display name alone.
Window::Window(QWidget* parent) : QWidget(parent) {
    Accessible::install();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    const QString platform = QGuiApplication::platformName();
    m_transitionsEnabled = platform != "offscreen" && platform != "minimal";
    resize(kDefaultSize);
    updateTitle();
    m_focusRing = new FocusRing(this);
    m_cornerMenu = new QMenu(this);
    m_cornerMenu->setAccessibleName(localized("Menu"));
    Accessible::setPopup(this, m_cornerMenu);
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &Window::openScreenMenu);
}

// The first visible menu button that no other widget covers takes the key as if clicked; only when
// none qualifies is the corner menu refilled and popped with its right edge on the window's, e.g.
// a 200-wide menu in a 1024-wide window opens at x 824, y 0.
void Window::openScreenMenu() {
    for (QAbstractButton* button : findChildren<QAbstractButton*>(ScreenMenu::kButtonName))
        if (button->isVisible() && !FocusChain::isCovered(button, this)) {
            button->click();
            return;
        }
    ScreenMenu::fill(m_cornerMenu, this);
    ScreenMenu::popup(m_cornerMenu,
                      mapToGlobal(QPoint(width() - m_cornerMenu->sizeHint().width(), 0)));
}

// Pending did-hooks fire first; the root's view is then unparented so that deleting the window's
// child widgets does not delete a view the controller owns.
Window::~Window() {
    finishTransition();
    if (m_root) {
        ViewController* root = m_root;
        m_root = nullptr;
        root->m_window = nullptr;
        if (root->isViewLoaded()) {
            root->view()->hide();
            root->view()->setParent(nullptr);
        }
    }
}

// Setting the current root again succeeds with no hooks; a controller held by a container or
// another window is refused and nothing changes. A running fade is ended first, so its did-hooks
// precede this swap's will-hooks.
bool Window::setRootViewController(ViewController* controller, Transition transition) {
    if (controller == m_root)
        return true;
    if (controller && (controller->parentViewController() || controller->window()))
        return false;
    finishTransition();

    QPointer<ViewController> oldRoot = m_root.data();
    QPointer<ViewController> newRoot = controller;
    // Animation needs a shown window, both roots and a loaded old view, since the old screen is
    // pictured before that view leaves the layout.
    const bool fire = m_shown;
    const bool animate = fire && m_transitionsEnabled && transition != Transition::None &&
                         oldRoot && newRoot && oldRoot->isViewLoaded();
    QPixmap oldScreen;
    if (animate)
        oldScreen = oldRoot->view()->grab();

    // QPointer copies make a controller destroyed by its own hook read as null instead of
    // dangling.
    if (fire && oldRoot)
        oldRoot->beginAppearanceTransition(false, animate);
    if (fire && newRoot)
        newRoot->beginAppearanceTransition(true, animate);

    // The old view is hidden and unparented so it neither lingers on screen nor dies with the
    // window; view() on the new root makes its view if needed.
    if (oldRoot) {
        oldRoot->m_window = nullptr;
        if (oldRoot->isViewLoaded()) {
            m_layout->removeWidget(oldRoot->view());
            oldRoot->view()->hide();
            oldRoot->view()->setParent(nullptr);
        }
    }
    m_root = newRoot;
    if (newRoot) {
        newRoot->m_window = this;
        QWidget* view = newRoot->view();
        m_layout->addWidget(view);
        view->show();
    }
    updateTitle();
    emit rootViewControllerChanged(newRoot);

    if (animate) {
        m_leaving = oldRoot;
        startTransition(transition, oldScreen);
        return true;
    }
    if (fire && oldRoot)
        oldRoot->endAppearanceTransition();
    if (fire && newRoot)
        newRoot->endAppearanceTransition();
    return true;
}

void Window::startTransition(Transition transition, const QPixmap& oldScreen) {
    // Both page turns become a cross-fade on a desktop: the new screen is in
    // place and a picture of the old one fades out over it.
    Q_UNUSED(transition)
    m_layout->activate();
    // The picture sits in a label raised over the whole window; its opacity runs from 1 to 0 over
    // kTransitionMSecs, and the self-deleting animation nulls the QPointer m_animation.
    m_overlay = new QLabel(this);
    m_overlay->setPixmap(oldScreen);
    m_overlay->setGeometry(rect());
    auto* fade = new QGraphicsOpacityEffect(m_overlay);
    m_overlay->setGraphicsEffect(fade);
    m_overlay->show();
    m_overlay->raise();
    auto* animation = new QPropertyAnimation(fade, "opacity", this);
    animation->setDuration(kTransitionMSecs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    connect(animation, &QPropertyAnimation::finished, this, &Window::endTransition);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool Window::isTransitionRunning() const {
    return m_overlay != nullptr;
}

// Cut from this window before stopping, the animation cannot end the transition again; with
// nothing running, the call below returns at once.
void Window::finishTransition() {
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
        m_animation = nullptr;
    }
    endTransition();
}

// The overlay check makes a second call do nothing, so the did-hooks fire once per transition.
void Window::endTransition() {
    if (!m_overlay)
        return;
    m_animation = nullptr;
    // The animation animates the overlay: let it go first. Hidden at once,
    // it covers the new screen no longer when that takes the focus.
    m_overlay->hide();
    m_overlay->deleteLater();
    m_overlay = nullptr;
    QPointer<ViewController> oldRoot = m_leaving;
    m_leaving = nullptr;
    if (oldRoot)
        oldRoot->endAppearanceTransition();
    if (m_root)
        m_root->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    show();
    raise();
    activateWindow();
}

bool Window::focusNextPrevChild(bool next) {
    return FocusChain::move(this, next);
}

void Window::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only the keypad modifier is ignored: number-pad Enter counts, while Ctrl+Return passes on to
    // QWidget.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (button && isAncestorOf(button) && button->isEnabled() && button->isVisible()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from the task bar comes back spontaneously: that is
    // not an appearance of its screen.
    if (event->spontaneous() || m_shown)
        return;
    // m_shown keeps repeated shows from firing again; a root destroyed by its viewWillAppear gets
    // no did-hook.
    m_shown = true;
    if (m_root) {
        QPointer<ViewController> root = m_root.data();
        root->beginAppearanceTransition(true, false);
        if (root)
            root->endAppearanceTransition();
    }
}

void Window::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous() || !m_shown)
        return;
    m_shown = false;
    // Finishing the fade first means its did-hooks come before the disappear hooks, never after
    // the window is hidden.
    finishTransition();
    if (m_root) {
        QPointer<ViewController> root = m_root.data();
        root->beginAppearanceTransition(false, false);
        if (root)
            root->endAppearanceTransition();
    }
}

QString Window::screenTitle() const {
    return m_screenTitle;
}

// E.g. screen "News" in application "Reader" gives "News — Reader"; an empty title or one equal to
// the application name gives "Reader".
void Window::updateTitle() {
    QString title;
    if (m_root)
        if (ViewController* visible = m_root->visibleViewController())
            title = visible->displayTitle();
    // "<screen> — <application>", as desktops name windows.
    const QString application = QGuiApplication::applicationDisplayName();
    if (title.isEmpty() || title == application)
        setWindowTitle(application);
    else
        setWindowTitle(title + QStringLiteral(" — ") + application);
    if (title != m_screenTitle) {
        m_screenTitle = title;
        emit screenTitleChanged(title);
    }
}

// A destroyed leaving root just stops being awaited; a destroyed root leaves the window rootless,
// retitled and signalled, with no hooks.
void Window::rootDestroyed(ViewController* controller) {
    if (m_leaving == controller)
        m_leaving = nullptr;
    if (m_root != controller)
        return;
    m_root = nullptr;
    updateTitle();
    emit rootViewControllerChanged(nullptr);
}
