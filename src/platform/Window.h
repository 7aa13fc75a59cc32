#pragma once

#include "platform/DeviceInfo.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QWidget>

class FocusRing;
class QLabel;
class QMenu;
class QPropertyAnimation;
class QVBoxLayout;

// The one top-level window. It shows its root view controller's view, fires
// the root's appearance hooks when it is first shown and on every root swap,
// and titles itself after the screen shown (the visible controller's title).
// Minimising is not a disappearance (see ApplicationState). It never owns its
// root view controllers.
class Window : public QWidget {
    Q_OBJECT
public:
    // A cross-fade between pages, up or down.
    enum class Transition { None, CurlUp, CurlDown };
    static constexpr int kTransitionMSecs = 500;
    static constexpr QSize kDefaultSize{1024, 768};
    // The smallest window in which every screen of the idiom keeps its
    // controls apart and its list rows whole: a tablet shows the publishers
    // beside the articles, a phone one column.
    static constexpr QSize kTabletMinimumSize{800, 600};
    static constexpr QSize kPhoneMinimumSize{360, 600};
    static QSize minimumSizeFor(DeviceIdiom idiom) {
        return idiom == DeviceIdiom::Tablet ? kTabletMinimumSize : kPhoneMinimumSize;
    }

    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const { return m_root; }
    // Swaps the root: viewWillDisappear (old), viewWillAppear (new), then
    // viewDidDisappear (old), viewDidAppear (new) once the transition ends
    // (at once without one). False for a controller held by a container.
    bool setRootViewController(ViewController* controller,
                               Transition transition = Transition::None);
    // Shows the window and raises it.
    void makeKeyAndVisible();

    // Transitions are off on the offscreen and minimal platforms (tests).
    bool transitionsEnabled() const { return m_transitionsEnabled; }
    void setTransitionsEnabled(bool enabled) { m_transitionsEnabled = enabled; }
    bool isTransitionRunning() const;
    // Ends a running transition at once (its hooks fire).
    void finishTransition();

    // The ring round the control that holds the focus.
    FocusRing* focusRing() const { return m_focusRing; }
    // Opens the menu of the screen shown (F10): from its menu button when one
    // shows, else from the window's top right corner.
    void openScreenMenu();
    // The menu opened from the corner.
    QMenu* cornerMenu() const { return m_cornerMenu; }

    // The title of the screen shown; the window's title is this followed by
    // " — " and the application's display name.
    QString screenTitle() const;

signals:
    void rootViewControllerChanged(ViewController* controller);
    void screenTitleChanged(const QString& title);

protected:
    // Tab and Shift+Tab walk the screen shown in reading order (FocusChain).
    bool focusNextPrevChild(bool next) override;
    // Return and Enter press the focused button, as on a desktop dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class ViewController;
    void updateTitle();
    void rootDestroyed(ViewController* controller);
    void startTransition(Transition transition, const QPixmap& oldScreen);
    void endTransition();

    QPointer<ViewController> m_root;
    QPointer<ViewController> m_leaving; // the old root while a transition runs
    QVBoxLayout* m_layout;
    QLabel* m_overlay = nullptr; // set while a transition runs
    QPointer<QPropertyAnimation> m_animation;
    FocusRing* m_focusRing;
    QMenu* m_cornerMenu;
    bool m_transitionsEnabled;
    bool m_shown = false;
    QString m_screenTitle;
};
