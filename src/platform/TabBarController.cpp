/*
 * Shows one of several child view controllers in a stacked widget above a row of checkable tool
 * buttons, one button per child. setViewControllers validates and swaps the children, and select
 * changes which child is shown. While the controller is on screen, both wrap their change in
 * appearance transitions, then refresh the buttons and emit selectedIndexChanged. m_selected
 * indexes m_controllers and is -1 when nothing is selected; childDestroyed removes a child that
 * goes away and shifts the index. The tab bar hides whenever the selected child is a navigation
 * controller with its bottom bar hidden.
 */
#include "platform/TabBarController.h"

#include "platform/Accessible.h"
#include "platform/ButtonText.h"
#include "platform/Images.h"
#include "platform/Localization.h"
#include "platform/NavigationController.h"
#include "platform/TabBarItem.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

TabBarController::TabBarController(QObject* parent) : ViewController(parent) {}

TabBarController::~TabBarController() {
    // The list is copied and cleared first, so anything that detachChild sets off finds
    // m_controllers already empty.
    const auto controllers = m_controllers;
    m_controllers.clear();
    for (const auto& controller : controllers)
        detachChild(controller);
}

QWidget* TabBarController::loadView() {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_content = new QStackedWidget(view);
    m_tabBar = new QWidget(view);
    m_tabBar->setObjectName("tabBar");
    m_tabBar->setAccessibleName(localized("Tab bar"));
    auto* barLayout = new QHBoxLayout(m_tabBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    layout->addWidget(m_content, 1);
    layout->addWidget(m_tabBar);
    return view;
}

QWidget* TabBarController::tabBar() {
    // view() is called first so that loadView has created m_tabBar before it is returned.
    view();
    return m_tabBar;
}

QList<ViewController*> TabBarController::viewControllers() const {
    QList<ViewController*> list;
    for (const auto& controller : m_controllers)
        if (controller)
            list << controller;
    return list;
}

ViewController* TabBarController::selectedViewController() const {
    return m_selected >= 0 && m_selected < m_controllers.size() ? m_controllers[m_selected].data()
                                                                : nullptr;
}

ViewController* TabBarController::visibleViewController() {
    ViewController* selected = selectedViewController();
    // Descends into the selected child; with no selection, the tab bar controller itself is what
    // shows.
    return selected ? selected->visibleViewController() : this;
}

QAbstractButton* TabBarController::tabButton(int index) const {
    return index >= 0 && index < m_buttons.size() ? m_buttons[index].data() : nullptr;
}

bool TabBarController::setViewControllers(const QList<ViewController*>& controllers) {
    const QList<ViewController*> current = viewControllers();
    for (qsizetype i = 0; i < controllers.size(); ++i) {
        ViewController* controller = controllers[i];
        // The whole list is rejected on a null entry, on a duplicate (indexOf finds an earlier
        // copy), or on this controller itself.
        if (!controller || controllers.indexOf(controller) != i || controller == this)
            return false;
        // A new child must not already have a parent or a window; children already here may stay.
        if (!current.contains(controller) &&
            (controller->parentViewController() || controller->window()))
            return false;
        // Walking up from this rejects any ancestor, which would otherwise make a cycle.
        for (const ViewController* c = this; c; c = c->parentViewController())
            if (c == controller)
                return false;
    }
    view();
    ViewController* oldSelected = selectedViewController();
    // keep is the old selection's index in the new list, or -1 when it is dropped or nothing was
    // selected. For example, with B selected in [A,B,C], passing [C,B] gives keep 1.
    const int keep = controllers.indexOf(oldSelected);
    const bool fire = isOnScreen();
    // The disappearance begins before any child is added or removed, and each end call comes after
    // the view switch, so the begin and end calls pair up around it.
    if (fire && oldSelected && keep < 0)
        oldSelected->beginAppearanceTransition(false, false);

    for (ViewController* controller : controllers) {
        if (!current.contains(controller)) {
            attachChild(controller);
            m_content->addWidget(controller->view());
            if (auto* nav = qobject_cast<NavigationController*>(controller))
                connect(nav, &NavigationController::bottomBarHiddenChanged, this,
                        &TabBarController::updateTabBarVisibility);
        }
    }
    m_controllers.clear();
    for (ViewController* controller : controllers)
        m_controllers << controller;
    // Children no longer listed are disconnected, which includes the bottom-bar signal, and are
    // detached only after the new list is in place.
    for (ViewController* controller : current) {
        if (!controllers.contains(controller)) {
            disconnect(controller, nullptr, this, nullptr);
            detachChild(controller);
        }
    }
    // A dropped selection falls to the first tab, or to -1 when the list is empty.
    m_selected = keep >= 0 ? keep : (controllers.isEmpty() ? -1 : 0);
    ViewController* newSelected = selectedViewController();
    if (fire && newSelected && newSelected != oldSelected)
        newSelected->beginAppearanceTransition(true, false);
    rebuildButtons();
    if (newSelected)
        m_content->setCurrentWidget(newSelected->view());
    updateTabBarVisibility();
    if (fire && oldSelected && keep < 0)
        oldSelected->endAppearanceTransition();
    if (fire && newSelected && newSelected != oldSelected)
        newSelected->endAppearanceTransition();
    presentationChanged();
    // The signal is emitted only when the selected controller differs; a kept selection whose
    // index moved emits nothing.
    if (newSelected != oldSelected)
        emit selectedIndexChanged(m_selected);
    return true;
}

void TabBarController::setSelectedIndex(int index) {
    select(index, false);
}

void TabBarController::setSelectedViewController(ViewController* controller) {
    const int index = int(viewControllers().indexOf(controller));
    if (index >= 0)
        setSelectedIndex(index);
}

bool TabBarController::selectTab(int index) {
    // This is the user's path: unlike select, it asks shouldSelectViewController first and reports
    // the choice to didSelectViewController.
    if (index < 0 || index >= m_controllers.size() || !m_controllers[index])
        return false;
    ViewController* controller = m_controllers[index];
    if (shouldSelectViewController && !shouldSelectViewController(controller))
        return false;
    // Choosing the current tab again pops a navigation controller back to its root instead of
    // changing the selection.
    if (index == m_selected) {
        if (auto* nav = qobject_cast<NavigationController*>(controller))
            nav->popToRootViewController(true);
    } else {
        select(index, false);
    }
    if (didSelectViewController)
        didSelectViewController(controller);
    return true;
}

void TabBarController::select(int index, bool animated) {
    // An index that is out of range, already selected or null does nothing, so there is no
    // transition and no signal.
    if (index < 0 || index >= m_controllers.size() || index == m_selected || !m_controllers[index])
        return;
    view();
    // Both are held as QPointer, so a controller destroyed during the begin calls reads as null
    // and is skipped afterwards.
    QPointer<ViewController> oldSelected = selectedViewController();
    QPointer<ViewController> newSelected = m_controllers[index].data();
    const bool fire = isOnScreen();
    if (fire && oldSelected)
        oldSelected->beginAppearanceTransition(false, animated);
    if (fire && newSelected)
        newSelected->beginAppearanceTransition(true, animated);
    m_selected = index;
    if (newSelected)
        m_content->setCurrentWidget(newSelected->view());
    updateChecked();
    updateTabBarVisibility();
    if (fire && oldSelected)
        oldSelected->endAppearanceTransition();
    if (fire && newSelected)
        newSelected->endAppearanceTransition();
    presentationChanged();
    emit selectedIndexChanged(index);
}

void TabBarController::rebuildButtons() {
    for (const auto& button : std::as_const(m_buttons)) {
        if (!button)
            continue;
        // Later: a tab's delegate may change the tabs from the button's click.
        button->disconnect(this);
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    auto* layout = static_cast<QHBoxLayout*>(m_tabBar->layout());
    for (int i = 0; i < m_controllers.size(); ++i) {
        auto* button = new QToolButton(m_tabBar);
        Accessible::setRole(button, QAccessible::PageTab);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Each button captures its index i, so the buttons have to be rebuilt whenever the list
        // changes.
        connect(button, &QToolButton::clicked, this, [this, i] {
            selectTab(i);
            // A click toggles the button it hits; the selection decides.
            updateChecked();
        });
        m_buttons << button;
        layout->addWidget(button);
        updateButton(i);
    }
    updateChecked();
}

void TabBarController::updateChecked() {
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            m_buttons[i]->setChecked(i == m_selected);
}

void TabBarController::updateButton(int index) {
    auto* button = qobject_cast<QToolButton*>(tabButton(index));
    ViewController* controller =
        index < m_controllers.size() ? m_controllers[index].data() : nullptr;
    if (!button || !controller)
        return;
    // The title and image come from the child's tab item, then from its navigation root's item,
    // and last, for the title, from the child's or root's plain title. For example, a navigation
    // controller with an empty item whose root has the title Cards shows Cards.
    QString title = controller->tabBarItem()->title();
    QString image = controller->tabBarItem()->imageName();
    ViewController* root = controller;
    if (auto* nav = qobject_cast<NavigationController*>(controller))
        if (nav->rootViewController())
            root = nav->rootViewController();
    if (title.isEmpty())
        title = root->tabBarItem()->title();
    if (image.isEmpty())
        image = root->tabBarItem()->imageName();
    if (title.isEmpty())
        title = controller->title().isEmpty() ? root->title() : controller->title();
    const QIcon icon = Images::icon(image);
    button->setIcon(icon);
    // With neither a title nor an icon, the image name is shown as text so that the button is not
    // blank.
    button->setText(ButtonText::escaped(title.isEmpty() && icon.isNull() ? image : title));
    button->setAccessibleName(title.isEmpty() ? image : title);
    button->setChecked(index == m_selected);
}

void TabBarController::updateTabBarVisibility() {
    auto* nav = qobject_cast<NavigationController*>(selectedViewController());
    // Only a selected NavigationController can hide the bar; any other child keeps it shown.
    const bool hidden = nav && nav->isBottomBarHidden();
    m_tabBarHidden = hidden;
    if (m_tabBar)
        m_tabBar->setVisible(!hidden);
}

void TabBarController::childPresentationChanged(ViewController* child) {
    const int index = int(viewControllers().indexOf(child));
    if (index >= 0)
        updateButton(index);
}

void TabBarController::childDestroyed(ViewController* child) {
    const int index = int(viewControllers().indexOf(child));
    if (index < 0)
        return;
    const bool wasSelected = index == m_selected;
    m_controllers.removeAt(index);
    // Indexes after the removed one shift down, and removing the selected last tab selects the new
    // last one. For example, removing selected tab 2 of 3 gives 1, and removing the only tab gives
    // -1.
    if (m_selected > index || (wasSelected && m_selected >= m_controllers.size()))
        --m_selected;
    // Before the view has loaded there are no buttons or stack to update.
    if (!m_content)
        return;
    rebuildButtons();
    if (ViewController* selected = selectedViewController()) {
        m_content->setCurrentWidget(selected->view());
        // The child that took the removed one's place appears without a matching disappearance,
        // since the old child is already gone.
        if (wasSelected && isOnScreen()) {
            selected->beginAppearanceTransition(true, false);
            selected->endAppearanceTransition();
        }
    }
    updateTabBarVisibility();
    presentationChanged();
}
