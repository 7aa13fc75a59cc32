/*
 * Owns a lazily created view and keeps parent and window links, so it can run appearance
 * transitions down the chain of shown children. beginAppearanceTransition and
 * endAppearanceTransition come in pairs: the first sets Appearing or Disappearing, covers or
 * uncovers the view and calls the will-hook; the second settles the state, restores focus when
 * appearing and calls the did-hook. Each passes the call on to shownChildViewController. Title and
 * item changes climb the parents through presentationChanged up to the window. Hooks may delete
 * the controller, so QPointer guards follow each of them.
 */
#include "platform/ViewController.h"

#include "platform/Accessible.h"
#include "platform/FocusChain.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/TabBarController.h"
#include "platform/TabBarItem.h"
#include "platform/Window.h"

#include <QApplication>

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController() {
    // The parent and the window are told first, so they drop their pointers to this before the
    // view is deleted.
    if (m_parentController)
        m_parentController->childDestroyed(this);
    if (m_window)
        m_window->rootDestroyed(this);
    delete m_view;
}

QWidget* ViewController::view() {
    if (!m_view) {
        // loadView may return null; an empty widget stands in, so view never returns null, and
        // viewDidLoad runs once, after Accessible::setScreen.
        m_view = loadView();
        if (!m_view)
            m_view = new QWidget;
        Accessible::setScreen(m_view);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(QWidget* view) {
    if (m_view == view)
        return;
    // Replacing the view deletes the old one; passing the current view again returns early, so it
    // is not deleted.
    delete m_view;
    m_view = view;
    Accessible::setScreen(m_view);
}

QWidget* ViewController::loadView() {
    return new QWidget;
}

void ViewController::setTitle(const QString& title) {
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
    // titleChanged is local to this controller; presentationChanged also tells the parents and the
    // window.
    presentationChanged();
}

QString ViewController::displayTitle() const {
    // A non-empty navigation item title wins over the controller's title; an item that was never
    // created is not created here.
    if (m_navigationItem && !m_navigationItem->title().isEmpty())
        return m_navigationItem->title();
    return m_title;
}

NavigationItem* ViewController::navigationItem() {
    if (!m_navigationItem) {
        // The item is made on first use as a child of this controller, and its changes feed
        // presentationChanged just as a title change does.
        m_navigationItem = new NavigationItem(this);
        connect(m_navigationItem, &NavigationItem::changed, this,
                &ViewController::presentationChanged);
    }
    return m_navigationItem;
}

TabBarItem* ViewController::tabBarItem() {
    if (!m_tabBarItem) {
        m_tabBarItem = new TabBarItem(this);
        connect(m_tabBarItem, &TabBarItem::changed, this, &ViewController::presentationChanged);
    }
    return m_tabBarItem;
}

NavigationController* ViewController::navigationController() const {
    // The nearest navigation controller among the ancestors is returned, passing over other
    // containers such as a tab bar controller.
    for (ViewController* c = m_parentController; c; c = c->m_parentController)
        if (auto* nav = qobject_cast<NavigationController*>(c))
            return nav;
    return nullptr;
}

QWidget* ViewController::overlayView() {
    NavigationController* nav = navigationController();
    // Overlays go over the navigation controller's view when there is one, else over this view,
    // which is loaded if needed.
    return nav ? nav->view() : view();
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* c = m_parentController; c; c = c->m_parentController)
        if (auto* tabs = qobject_cast<TabBarController*>(c))
            return tabs;
    return nullptr;
}

Window* ViewController::window() const {
    const ViewController* c = this;
    // Only the top controller holds the window link, so the chain of parents is climbed to it.
    while (c->m_parentController)
        c = c->m_parentController;
    return c->m_window;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    const AppearanceState target =
        appearing ? AppearanceState::Appearing : AppearanceState::Disappearing;
    const AppearanceState done =
        appearing ? AppearanceState::Appeared : AppearanceState::Disappeared;
    // A second call in a direction already begun or finished does nothing.
    if (m_state == target || m_state == done)
        return;
    m_state = target;
    m_animated = animated;
    if (!appearing && m_view) {
        // Focus inside the leaving view is remembered, so takeFocus can give it back on return.
        QWidget* focus = QApplication::focusWidget();
        if (focus && m_view->isAncestorOf(focus))
            m_focusWhenCovered = focus;
    }
    setCovered(!appearing);
    QPointer<ViewController> self(this);
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // If the hook deleted this controller or started another transition, the child is left alone.
    if (!self || m_state != target)
        return;
    if (ViewController* child = shownChildViewController())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    QPointer<ViewController> self(this);
    if (m_state == AppearanceState::Appearing) {
        m_state = AppearanceState::Appeared;
        // Before the hook, which may lay something of its own over the screen.
        takeFocus();
        viewDidAppear(m_animated);
    } else if (m_state == AppearanceState::Disappearing) {
        m_state = AppearanceState::Disappeared;
        viewDidDisappear(m_animated);
    } else {
        return;
    }
    // The did-hook may have deleted this controller, and then the child is not reached.
    if (!self)
        return;
    if (ViewController* child = shownChildViewController())
        child->endAppearanceTransition();
}

void ViewController::setCovered(bool covered) {
    if (!m_view)
        return;
    Accessible::setCovered(m_view, covered);
    if (covered == m_disabledWhileCovered)
        return;
    // A screen that leaves (covered, or in a hidden tab) takes no input until
    // it comes back: a screen reader holding one of its controls could
    // otherwise still press it, hidden as it is. Disabled, its controls
    // refuse every action; nothing of it is deleted. A view its own screen
    // disabled stays so.
    if (covered && !m_view->isEnabledTo(m_view->parentWidget()))
        return;
    // m_disabledWhileCovered records that this code disabled the view, so uncovering re-enables
    // only a view that covering disabled.
    m_disabledWhileCovered = covered;
    m_view->setEnabled(!covered);
}

void ViewController::takeFocus() {
    Window* shownIn = window();
    // Only the controller that the window's root currently shows takes focus; a hidden tab or a
    // covered page does not.
    if (!shownIn || !m_view || !shownIn->rootViewController() ||
        shownIn->rootViewController()->visibleViewController() != this)
        return;
    // The remembered widget comes first, then firstFocusWidget, then the first focus stop in the
    // view; each is used only when FocusChain accepts it as a stop.
    QWidget* target = m_focusWhenCovered;
    m_focusWhenCovered = nullptr;
    // Not where the stack's own page switch left it: that follows the order
    // the widgets were made in.
    if (!FocusChain::isStop(target, shownIn))
        target = firstFocusWidget();
    if (!FocusChain::isStop(target, shownIn))
        target = FocusChain::firstIn(m_view, shownIn);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

// The default hooks do nothing.
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

void ViewController::presentationChanged() {
    ViewController* c = this;
    // Each ancestor hears which of its direct children changed; the walk ends at the top
    // controller, the only one that can hold the window.
    while (ViewController* parent = c->m_parentController) {
        parent->childPresentationChanged(c);
        c = parent;
    }
    if (c->m_window)
        c->m_window->updateTitle();
}

void ViewController::attachChild(ViewController* child) {
    // Only the parent link is set; the child's view is not placed anywhere.
    child->m_parentController = this;
}

void ViewController::detachChild(ViewController* child) {
    if (!child)
        return;
    child->m_parentController = nullptr;
    if (child->m_view) {
        // The view is hidden and unparented, not deleted: the child still owns it and deletes it
        // in its own destructor.
        child->m_view->hide();
        child->m_view->setParent(nullptr);
    }
}
