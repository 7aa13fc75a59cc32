#include "core/ThumbnailLoader.h"
#include "core/GlobalVariables.h"
#include "support/TestEnvironment.h"

#include "SampleServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(ThumbnailLoader, OnlyPlainHttpAddressesAreFetched) {
    using S = ThumbnailLoader::Source;
    EXPECT_EQ(ThumbnailLoader::sourceOf("http://example.com/a.jpg", QString()), S::Fetch);
    EXPECT_EQ(ThumbnailLoader::sourceOf("https://example.com/a.jpg", QString()), S::None);
    EXPECT_EQ(ThumbnailLoader::sourceOf("", QString()), S::None);
}

// A picture of the sample server, not in the cache: nothing until it has
// arrived, then it fades in over half a second; a second look finds it cached.
TEST(ThumbnailLoader, APictureFadesInOnceItHasArrived) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    TestEnvironment env;
    env.sites = {server.baseUrl()};
    GlobalVariables& g = env.startGlobals();
    const QString address = server.baseUrl() + "/media/2024/se-health-sleep.jpg";

    ThumbnailLoader loader(g.clock());
    QSignalSpy arrived(&loader, &ThumbnailLoader::thumbnailChanged);
    EXPECT_TRUE(loader.thumbnail(address, QString()).image.isNull());
    loader.onCompleteLoadImageFile(address, "another-row.jpg"); // a reused row's old picture
    EXPECT_EQ(arrived.count(), 0);
    QElapsedTimer elapsed;
    elapsed.start();
    while (arrived.isEmpty() && elapsed.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_TRUE(QFile::exists(g.stringCachesPath + "se-health-sleep.jpg"));

    ThumbnailLoader::Thumbnail shown = loader.thumbnail(address, QString());
    ASSERT_FALSE(shown.image.isNull());
    EXPECT_EQ(shown.image.width(), shown.image.height());
    EXPECT_DOUBLE_EQ(shown.opacity, 0.0);
    env.clock().advance(250);
    EXPECT_DOUBLE_EQ(loader.thumbnail(address, QString()).opacity, 0.5);
    EXPECT_TRUE(loader.isFading());
    env.clock().advance(250);
    EXPECT_DOUBLE_EQ(loader.thumbnail(address, QString()).opacity, 1.0);
    EXPECT_FALSE(loader.isFading());
    EXPECT_GT(arrived.count(), 1); // the fade asked for redraws

    ThumbnailLoader again(g.clock());
    const ThumbnailLoader::Thumbnail cached = again.thumbnail(address, QString());
    EXPECT_FALSE(cached.image.isNull());
    EXPECT_DOUBLE_EQ(cached.opacity, 1.0);
}

} // namespace
