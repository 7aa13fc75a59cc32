#pragma once

#include "platform/ViewController.h"

#include <QList>
#include <functional>

class QAbstractButton;
class QToolButton;
class QStackedWidget;
class QWidget;

// Tabs of view controllers (usually navigation controllers) over a tab bar.
// Each tab button shows the controller's tab bar item (title and image; for a
// navigation controller without its own, its root's), and carries the title
// as accessible name. Switching tabs fires the hooks of the old and the new
// tab while this controller is on screen. The tab bar hides while the shown
// navigation controller asks for it (hidesBottomBarWhenPushed). Never owns
// its controllers (see ViewController).
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);
    ~TabBarController() override;

    // False when a controller is on another container or named twice.
    bool setViewControllers(const QList<ViewController*>& controllers);
    QList<ViewController*> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    ViewController* selectedViewController() const;
    // Selects as a program does: shouldSelectViewController is not asked.
    void setSelectedIndex(int index);
    void setSelectedViewController(ViewController* controller);
    // Selects as a tap on the tab does: asks shouldSelectViewController, then
    // selects and tells didSelectViewController. A tap on the selected
    // navigation tab takes it back to its root. False when refused.
    bool selectTab(int index);

    ViewController* visibleViewController() override;
    QWidget* tabBar();
    QAbstractButton* tabButton(int index) const;
    bool isTabBarHidden() const { return m_tabBarHidden; }

    // The delegate: an empty function means "does not respond" (allowed).
    std::function<bool(ViewController*)> shouldSelectViewController;
    std::function<void(ViewController*)> didSelectViewController;

signals:
    void selectedIndexChanged(int index);

protected:
    QWidget* loadView() override;
    ViewController* shownChildViewController() const override { return selectedViewController(); }
    void childPresentationChanged(ViewController* child) override;
    void childDestroyed(ViewController* child) override;

private:
    void select(int index, bool animated);
    void rebuildButtons();
    void updateButton(int index);
    // Only the selected tab's button is checked.
    void updateChecked();
    void updateTabBarVisibility();

    QList<QPointer<ViewController>> m_controllers;
    int m_selected = -1;
    bool m_tabBarHidden = false;
    QStackedWidget* m_content = nullptr;
    QWidget* m_tabBar = nullptr;
    // Plain buttons, not an exclusive group: a group keeps only its checked
    // button in the Tab order, and every tab is a stop of its own.
    QList<QPointer<QToolButton>> m_buttons;
};
