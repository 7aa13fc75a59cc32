#include "core/ThumbnailLoader.h"
#include "core/ContentClients.h"
#include "core/GlobalVariables.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

namespace {

// The pixels of a row's 60-point thumbnail on this screen.
QSize drawnSize() {
    const int side = qCeil(60 * QGuiApplication::primaryScreen()->devicePixelRatio());
    return {side, side};
}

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

    ThumbnailLoader loader(g.clock(), g.contentClients().pictures());
    QSignalSpy arrived(&loader, &ThumbnailLoader::thumbnailChanged);
    EXPECT_TRUE(loader.thumbnail(address, QString()).image.isNull());
    loader.onCompleteLoadImageFile(address, "another-row.jpg"); // a reused row's old picture
    EXPECT_EQ(arrived.count(), 0);
    waitFor([&] { return !arrived.isEmpty(); }, kPatientWaitMs);
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_TRUE(QFile::exists(g.device().stringCachesPath + "se-health-sleep.jpg"));

    ThumbnailLoader::Thumbnail shown = loader.thumbnail(address, QString());
    ASSERT_FALSE(shown.image.isNull());
    EXPECT_EQ(shown.image.size(), drawnSize()) << "not the picture's own size";
    EXPECT_DOUBLE_EQ(shown.opacity, 0.0);
    env.clock().advance(250);
    EXPECT_DOUBLE_EQ(loader.thumbnail(address, QString()).opacity, 0.5);
    EXPECT_TRUE(loader.isFading());
    env.clock().advance(250);
    EXPECT_DOUBLE_EQ(loader.thumbnail(address, QString()).opacity, 1.0);
    EXPECT_FALSE(loader.isFading());
    EXPECT_GT(arrived.count(), 1); // the fade asked for redraws

    ThumbnailLoader again(g.clock(), g.contentClients().pictures());
    const ThumbnailLoader::Thumbnail cached = again.thumbnail(address, QString());
    EXPECT_FALSE(cached.image.isNull());
    EXPECT_DOUBLE_EQ(cached.opacity, 1.0);
}

// A cached picture is kept at the size the rows draw it: a large one scaled
// down, one already at that size as it is.
TEST(ThumbnailLoader, KeepsCachedPicturesAtTheSizeTheRowsDrawThem) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    const auto picture = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QPainter painter(&image);
        painter.setPen(Qt::yellow);
        for (int x = 0; x < size.width(); x += 7)
            painter.drawLine(x, 0, size.width() - x, size.height());
        return image;
    };
    const QImage large = picture({640, 360});
    const QImage small = picture(drawnSize());
    ASSERT_TRUE(large.save(g.device().stringCachesPath + "thumbs-large.png"));
    ASSERT_TRUE(small.save(g.device().stringCachesPath + "thumbs-small.png"));

    ThumbnailLoader loader(g.clock(), g.contentClients().pictures());
    const QImage shownLarge = loader.thumbnail("http://127.0.0.1:9/thumbs-large.png", {}).image;
    EXPECT_EQ(shownLarge.size(), drawnSize());
    EXPECT_EQ(shownLarge, large.copy(140, 0, 360, 360)
                              .scaled(drawnSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const QImage shownSmall = loader.thumbnail("http://127.0.0.1:9/thumbs-small.png", {}).image;
    EXPECT_EQ(shownSmall.convertToFormat(QImage::Format_RGB32), small);
}

// A picture that failed to arrive is asked for again (not on every drawing,
// a while later); and one that another list cached meanwhile is then shown.
TEST(ThumbnailLoader, AFailedPictureIsAskedAgainAndOneCachedMeanwhileIsPickedUp) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    TestEnvironment env;
    env.sites = {server.baseUrl()};
    GlobalVariables& g = env.startGlobals();
    const QString address = server.baseUrl() + "/media/2024/se-health-walking.jpg";
    const std::string path = "/media/2024/se-health-walking.jpg";
    ReplyFault broken;
    broken.status = 500;
    broken.body = "no picture";
    broken.times = 1;
    server.setFault(path, broken);

    ThumbnailLoader loader(g.clock(), g.contentClients().pictures());
    const auto settle = [] { QTest::qWait(300); };
    EXPECT_TRUE(loader.thumbnail(address, QString()).image.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(path) == 1; }, kPatientWaitMs));
    settle();
    EXPECT_TRUE(loader.thumbnail(address, QString()).image.isNull());
    settle();
    EXPECT_EQ(server.requestCount(path), 1) << "not asked on every drawing";

    env.clock().advance(ThumbnailLoader::kRetryMs);
    loader.thumbnail(address, QString());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !loader.thumbnail(address, QString()).image.isNull(); }, kPatientWaitMs))
        << "asked again and shown";
    EXPECT_EQ(server.requestCount(path), 2);

    // Another list's loader finds its failed picture in the cache folder now.
    const QString other = server.baseUrl() + "/media/2024/se-science-bees.jpg";
    ThumbnailLoader first(g.clock(), g.contentClients().pictures());
    const int port = server.port();
    server.stop(); // the site is down for the first list
    EXPECT_TRUE(first.thumbnail(other, QString()).image.isNull());
    settle();
    ASSERT_EQ(server.start(port), port);
    ThumbnailLoader second(g.clock(), g.contentClients().pictures());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.thumbnail(other, QString()).image.isNull(); },
                                kPatientWaitMs));
    env.clock().advance(ThumbnailLoader::kRetryMs);
    EXPECT_FALSE(first.thumbnail(other, QString()).image.isNull());
}

} // namespace
