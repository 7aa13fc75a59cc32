#include "ArticleScreenFixture.h"

#include <QWindow>

// The web view draws into the window the screens share. Where it draws
// through GL (a real display; run under Xvfb by its own CTest entry), the
// first article must not make Qt replace the top-level window, which on a
// desktop flickers and moves it; offscreen it draws in software and the
// window must stay all the same.
TEST_F(ArticleScreenTest, TheFirstArticleKeepsTheTopLevelWindow) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const WId before = window->winId();
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QSurface::SurfaceType surface = handle->surfaceType();
    int destroyed = 0;
    QObject::connect(handle, &QObject::destroyed, [&] { ++destroyed; });

    ItemRow row = sampleItem("se-health-sleep");
    storeItem(row);
    open(row.guid, row);
    ASSERT_TRUE(waitForPage("Doctors say"));

    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(window->windowHandle(), handle);
    EXPECT_EQ(window->winId(), before);
    EXPECT_EQ(window->windowHandle()->surfaceType(), surface);
}
