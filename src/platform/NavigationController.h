#pragma once

#include "platform/ViewController.h"

#include <QList>

class NavigationBar;
class QStackedWidget;

// A stack of view controllers under a navigation bar. The bar shows the top
// controller's navigation item; its back button (titled with the back item
// or the title of the controller below, else "Back") pops the top one.
// Pushing, popping and replacing fire the appearance hooks of the old and the
// new top while this controller is on screen. The stack never owns its
// controllers (see ViewController).
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* rootViewController = nullptr,
                                  QObject* parent = nullptr);
    ~NavigationController() override;

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    ViewController* rootViewController() const;
    ViewController* visibleViewController() override;

    // False (and nothing happens) for none, for a controller already on this
    // or another container, and for a container holding this one.
    bool pushViewController(ViewController* controller, bool animated = true);
    // The popped controller, or none when only the root is left.
    ViewController* popViewController(bool animated = true);
    QList<ViewController*> popToRootViewController(bool animated = true);
    QList<ViewController*> popToViewController(ViewController* controller, bool animated = true);
    // Replaces the stack; false when a controller is on another container or
    // the list names one twice.
    bool setViewControllers(const QList<ViewController*>& controllers, bool animated = false);

    NavigationBar* navigationBar();
    // Whether the tab bar must hide for the current stack (hidesBottomBarWhenPushed).
    bool isBottomBarHidden() const { return m_bottomBarHidden; }

signals:
    void bottomBarHiddenChanged(bool hidden);
    // The top controller changed.
    void didShowViewController(ViewController* controller);

protected:
    QWidget* loadView() override;
    ViewController* shownChildViewController() const override { return topViewController(); }
    void childPresentationChanged(ViewController* child) override;
    void childDestroyed(ViewController* child) override;

private:
    bool canHold(ViewController* controller) const;
    // Swaps the stack to `stack`, firing the hooks of the old and new top.
    void replaceStack(const QList<ViewController*>& stack, bool animated);
    void updateBar();
    void updateBottomBar();
    void showTop();

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar = nullptr;
    QStackedWidget* m_content = nullptr;
    bool m_bottomBarHidden = false;
};
