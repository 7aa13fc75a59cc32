/*
 * Keeps a stack of child view controllers and shows only the top one. Every push, pop and
 * replacement builds a new list and passes it to replaceStack(). That call attaches new children,
 * adds their views to the stacked content, updates the bar and the bottom-bar flag, runs
 * appearance transitions and detaches the controllers left out. The stack holds QPointers, so a
 * destroyed child reads as null: the accessors skip it and childDestroyed() removes it. The bar
 * shows the top's navigation item with a back title taken from the controller below, and a back
 * request pops one level.
 */
#include "platform/NavigationController.h"

#include "platform/Localization.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"

#include <QStackedWidget>
#include <QVBoxLayout>

NavigationController::NavigationController(ViewController* rootViewController, QObject* parent)
    : ViewController(parent) {
    // The root goes through the same checks as any later setViewControllers call; a null root
    // leaves the stack empty.
    if (rootViewController)
        setViewControllers({rootViewController}, false);
}

NavigationController::~NavigationController() {
    // The stack is emptied before any child is detached, so anything reading it during detachChild
    // finds it empty.
    const auto stack = m_stack;
    m_stack.clear();
    for (const auto& controller : stack)
        detachChild(controller);
}

QList<ViewController*> NavigationController::viewControllers() const {
    QList<ViewController*> list;
    // Null entries left by destroyed controllers are skipped here, as in the other accessors.
    for (const auto& controller : m_stack)
        if (controller)
            list << controller;
    return list;
}

ViewController* NavigationController::topViewController() const {
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

ViewController* NavigationController::rootViewController() const {
    for (const auto& controller : m_stack)
        if (controller)
            return controller;
    return nullptr;
}

ViewController* NavigationController::visibleViewController() {
    ViewController* top = topViewController();
    // Asks the top for its own visible controller, so nested containers are followed; with an
    // empty stack, this controller is the visible one.
    return top ? top->visibleViewController() : this;
}

QWidget* NavigationController::loadView() {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new NavigationBar(view);
    connect(m_bar, &NavigationBar::backRequested, this, [this] { popViewController(true); });
    m_content = new QStackedWidget(view);
    layout->addWidget(m_bar);
    layout->addWidget(m_content, 1);
    return view;
}

NavigationBar* NavigationController::navigationBar() {
    // m_bar is created only in loadView, so the view is asked for first.
    view();
    return m_bar;
}

bool NavigationController::canHold(ViewController* controller) const {
    // Refuses null, this controller itself, and any controller that already has a parent
    // controller or a window.
    if (!controller || controller == this || controller->parentViewController() ||
        controller->window())
        return false;
    // A container that holds this one cannot go inside it.
    for (const ViewController* c = this; c; c = c->parentViewController())
        if (c == controller)
            return false;
    return true;
}

bool NavigationController::pushViewController(ViewController* controller, bool animated) {
    if (!canHold(controller))
        return false;
    QList<ViewController*> stack = viewControllers();
    stack << controller;
    replaceStack(stack, animated);
    return true;
}

ViewController* NavigationController::popViewController(bool animated) {
    QList<ViewController*> stack = viewControllers();
    // The root is never popped: with fewer than two entries nothing changes and null is returned.
    if (stack.size() < 2)
        return nullptr;
    ViewController* popped = stack.takeLast();
    replaceStack(stack, animated);
    return popped;
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated) {
    QList<ViewController*> stack = viewControllers();
    if (stack.size() < 2)
        return {};
    const QList<ViewController*> popped = stack.mid(1);
    replaceStack(stack.mid(0, 1), animated);
    return popped;
}

QList<ViewController*> NavigationController::popToViewController(ViewController* controller,
                                                                 bool animated) {
    QList<ViewController*> stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    // An unknown controller, or the top itself, pops nothing. Example: with stack A,B,C,D and
    // controller B, index is 1, C and D are popped, and A,B remain.
    if (index < 0 || index == stack.size() - 1)
        return {};
    const QList<ViewController*> popped = stack.mid(index + 1);
    replaceStack(stack.mid(0, index + 1), animated);
    return popped;
}

bool NavigationController::setViewControllers(const QList<ViewController*>& controllers,
                                              bool animated) {
    const QList<ViewController*> current = viewControllers();
    for (qsizetype i = 0; i < controllers.size(); ++i) {
        ViewController* controller = controllers[i];
        // indexOf finds the first match, so a repeated entry fails at its later index.
        if (controllers.indexOf(controller) != i)
            return false;
        // Controllers already in the stack skip canHold, which would refuse them because they have
        // a parent. A null entry fails, and an empty list is accepted and empties the stack.
        if (!current.contains(controller) && !canHold(controller))
            return false;
    }
    replaceStack(controllers, animated);
    return true;
}

void NavigationController::replaceStack(const QList<ViewController*>& stack, bool animated) {
    // Loads the view first, so m_content and m_bar exist before widgets are added.
    view();
    ViewController* oldTop = topViewController();
    ViewController* newTop = stack.isEmpty() ? nullptr : stack.last();
    // An overlay belongs to the screen that showed it: it does not stay over
    // the next one.
    if (oldTop != newTop)
        ProgressHud::hideAllHUDsForView(view());
    // Taken before m_stack changes, to tell which controllers to attach and which to detach.
    const QList<ViewController*> old = viewControllers();

    for (ViewController* controller : stack) {
        if (!old.contains(controller)) {
            attachChild(controller);
            // Only newcomers are attached and added; kept controllers keep their page in
            // m_content.
            m_content->addWidget(controller->view());
        }
    }
    m_stack.clear();
    for (ViewController* controller : stack)
        m_stack << controller;
    // The flags are read now, before the hooks, so a screen may set one just
    // around its push.
    updateBottomBar();

    // Transitions run only on screen and only when the top changes. The outgoing top begins before
    // the incoming one, then the page switches, then removed controllers are detached, and both
    // end calls follow in that order. The guards skip a controller destroyed by an earlier hook.
    const bool fire = isOnScreen() && oldTop != newTop;
    QPointer<ViewController> oldGuard(oldTop);
    QPointer<ViewController> newGuard(newTop);
    if (fire && oldTop)
        oldTop->beginAppearanceTransition(false, animated);
    if (fire && newGuard)
        newGuard->beginAppearanceTransition(true, animated);
    showTop();
    for (ViewController* controller : old)
        if (!stack.contains(controller))
            detachChild(controller);
    if (fire && oldGuard)
        oldGuard->endAppearanceTransition();
    if (fire && newGuard)
        newGuard->endAppearanceTransition();
    if (oldTop != newTop)
        emit didShowViewController(topViewController());
}

void NavigationController::showTop() {
    if (ViewController* top = topViewController())
        m_content->setCurrentWidget(top->view());
    updateBar();
    presentationChanged();
}

void NavigationController::updateBar() {
    if (!m_bar)
        return;
    const QList<ViewController*> stack = viewControllers();
    ViewController* top = stack.isEmpty() ? nullptr : stack.last();
    QString backTitle;
    if (stack.size() > 1) {
        // The back title comes from the controller below the top: its back item's title if set,
        // else its display title, else "Back". A single-entry stack gets none, and the bar then
        // hides the back button.
        ViewController* below = stack[stack.size() - 2];
        BarButtonItem* back = below->navigationItem()->backBarButtonItem();
        backTitle = back && !back->title().isEmpty() ? back->title() : below->displayTitle();
        if (backTitle.isEmpty())
            backTitle = localized("Back");
    }
    m_bar->showItem(top ? top->navigationItem() : nullptr, top ? top->displayTitle() : QString(),
                    backTitle);
}

void NavigationController::updateBottomBar() {
    const QList<ViewController*> stack = viewControllers();
    bool hidden = false;
    // Hidden only when something is pushed over the root and any controller in the stack asks for
    // it. Example: root A, then B with the flag, hides the bar; popping back to A shows it again.
    if (stack.size() > 1)
        for (ViewController* controller : stack)
            hidden = hidden || controller->hidesBottomBarWhenPushed();
    // Signals only on a change.
    if (hidden == m_bottomBarHidden)
        return;
    m_bottomBarHidden = hidden;
    emit bottomBarHiddenChanged(hidden);
}

void NavigationController::childPresentationChanged(ViewController* child) {
    Q_UNUSED(child)
    updateBar();
}

void NavigationController::childDestroyed(ViewController* child) {
    // Compared before the entries are cleared, since topViewController() skips null entries.
    const bool wasTop = topViewController() == child;
    for (auto& entry : m_stack)
        if (entry == child)
            entry = nullptr;
    // Removes every null entry, including any that were already null.
    m_stack.removeAll(QPointer<ViewController>());
    // Without a loaded view there is nothing to show.
    if (!m_content)
        return;
    // replaceStack does not run here, so a new top on screen gets an immediate appearing
    // transition.
    if (wasTop && isOnScreen()) {
        if (ViewController* top = topViewController()) {
            top->beginAppearanceTransition(true, false);
            top->endAppearanceTransition();
        }
    }
    updateBottomBar();
    showTop();
}
