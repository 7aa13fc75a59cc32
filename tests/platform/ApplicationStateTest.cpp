/*
 * Checks that ApplicationState, once it watches a window, reports active or background when the
 * window is shown, minimised, restored or hidden, and that moving keyboard focus between windows
 * changes nothing. The table test clears the collected signal names before each step, so each step
 * is judged only by the signals it caused. The second test checks that watching a window that is
 * already shown reports active at once and emits didBecomeActive.
 */
#include "platform/ApplicationState.h"
#include "platform/Window.h"

#include <QLineEdit>
#include <gtest/gtest.h>

TEST(ApplicationState, FollowsShownMinimisedRestoredAndHiddenButNotFocus) {
    Window window;
    ApplicationState state;
    QStringList events;
    QObject::connect(&state, &ApplicationState::didBecomeActive, [&] { events << "active"; });
    QObject::connect(&state, &ApplicationState::didEnterBackground,
                     [&] { events << "background"; });
    state.watch(&window);
    EXPECT_EQ(state.state(), ApplicationState::State::Inactive);
    EXPECT_FALSE(state.isBackground());

    struct Step {
        const char* name;
        std::function<void()> act;
        QStringList expected;
        bool background;
    };
    QWidget other;
    const std::vector<Step> steps{
        {"shown", [&] { window.show(); }, {"active"}, false},
        {"shown again", [&] { window.show(); }, {}, false},
        {"focus elsewhere",
         [&] {
             other.show();
             other.activateWindow();
             // Focus goes to another window and back while the watched window stays shown, so the
             // expected list is empty: neither a background nor an active signal.
             window.activateWindow();
         },
         {},
         false},
        {"minimised", [&] { window.showMinimized(); }, {"background"}, true},
        {"restored", [&] { window.showNormal(); }, {"active"}, false},
        {"hidden", [&] { window.hide(); }, {"background"}, true},
        {"shown", [&] { window.show(); }, {"active"}, false},
    };
    for (const Step& step : steps) {
        events.clear();
        step.act();
        EXPECT_EQ(events, step.expected) << step.name;
        EXPECT_EQ(state.isBackground(), step.background) << step.name;
    }
}

TEST(ApplicationState, WatchingAShownWindowStartsActive) {
    QWidget window;
    window.show();
    ApplicationState state;
    int active = 0;
    QObject::connect(&state, &ApplicationState::didBecomeActive, [&] { ++active; });
    state.watch(&window);
    EXPECT_TRUE(state.isActive());
    EXPECT_EQ(active, 1);
}
