#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class Window;

// A screen: owns one view (made on first use by loadView()) and receives the
// four appearance hooks. Containers (NavigationController, TabBarController)
// and the Window fire them on push, pop, tab switch and root swap, in this
// order: viewWillDisappear (old), viewWillAppear (new), then
// viewDidDisappear (old), viewDidAppear (new). A container's hooks fire
// before those of the child it shows. Hooks never fire twice in a row for the
// same state, and nothing fires for a controller whose container is not on
// screen. Main thread only.
//
// Ownership: containers and the window never own the controllers they show;
// their creator does (QObject parent or a smart pointer). The view belongs to
// the controller, wherever a container has placed it. A controller that is
// destroyed is taken out of its container without hooks.
class ViewController : public QObject {
    Q_OBJECT
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Replaces the view (the controller takes ownership of `view`).
    void setView(QWidget* view);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The navigation item's title, else the title: what bars and the window show.
    QString displayTitle() const;
    NavigationItem* navigationItem();
    TabBarItem* tabBarItem();

    // While a controller with this flag is on a navigation stack above its
    // root, the tab bar is hidden. It is read when the stack changes, so it
    // may be set just for one push and cleared after.
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    ViewController* parentViewController() const { return m_parentController; }
    NavigationController* navigationController() const;
    // Where the screen's overlays go: its navigation controller's view when
    // it has one, else its own.
    QWidget* overlayView();
    TabBarController* tabBarController() const;
    // The window whose root holds this controller, or none.
    Window* window() const;

    // The controller whose screen is shown: itself, or for containers the
    // visible controller of the child they show.
    virtual ViewController* visibleViewController() { return this; }

    AppearanceState appearanceState() const { return m_state; }
    bool isOnScreen() const {
        return m_state == AppearanceState::Appearing || m_state == AppearanceState::Appeared;
    }

    // Drive the hooks of this controller and of the child it shows; used by
    // containers, the window and screens that embed another screen.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

signals:
    void titleChanged();

protected:
    // Makes the view on first use; the default is an empty widget.
    virtual QWidget* loadView();
    // Runs once, right after the view was made.
    virtual void viewDidLoad() {}

    // Where the focus goes when the screen appears and no control of its
    // own was remembered (or that one can no longer take it): a control of
    // the view, or none for the view's first control (the default).
    virtual QWidget* firstFocusWidget() { return nullptr; }

    // Containers: the child whose view they show, which shares their appearance.
    virtual ViewController* shownChildViewController() const { return nullptr; }
    // Containers: a child's title or navigation item changed.
    virtual void childPresentationChanged(ViewController* child) { Q_UNUSED(child) }
    // Containers: `child` is being destroyed; forget it without hooks.
    virtual void childDestroyed(ViewController* child) { Q_UNUSED(child) }
    // Tells the containers above and the window that what this shows changed.
    void presentationChanged();
    // Containers attach and detach their children.
    void attachChild(ViewController* child);
    static void detachChild(ViewController* child);

private:
    friend class Window;
    // The screen shown takes the focus when it appears (before its
    // viewDidAppear): where it was when the screen was last covered, else
    // firstFocusWidget(), else its first control.
    void takeFocus();
    // A screen that disappears takes no input until it appears again.
    void setCovered(bool covered);

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_focusWhenCovered;
    QString m_title;
    NavigationItem* m_navigationItem = nullptr;
    TabBarItem* m_tabBarItem = nullptr;
    bool m_hidesBottomBarWhenPushed = false;
    AppearanceState m_state = AppearanceState::Disappeared;
    bool m_animated = false;
    bool m_disabledWhileCovered = false;
    QPointer<ViewController> m_parentController;
    QPointer<Window> m_window;
};
