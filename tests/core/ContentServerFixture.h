#pragma once

#include "SampleServer.h"
#include "core/ContentClients.h"
#include "core/ContentNetwork.h"
#include "core/GlobalVariables.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Two sample content sites on 127.0.0.1 (the main one first) serving the
// sample content and a media folder the test fills, and the shared state
// started on them.
class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(media.isValid());
        mainServer = std::make_unique<SampleServer>(QString(), media.path());
        secondServer = std::make_unique<SampleServer>(QString(), media.path());
        ASSERT_GT(mainServer->start(), 0);
        ASSERT_GT(secondServer->start(), 0);
        mainSite = mainServer->baseUrl();
        secondSite = secondServer->baseUrl();
        env.sites = {mainSite, secondSite};
        g = &env.startGlobals();
        ASSERT_EQ(g->sites().stringQuilloryUrl, mainSite + "/quillory");
    }

    void TearDown() override {
        // Idle keep-alive connections would hold the servers' stop up.
        if (auto* network = g->findChild<ContentNetwork*>())
            delete network;
        mainServer->stop();
        secondServer->stop();
    }

    ListClient& lists() { return g->contentClients().lists(); }
    DownloadClient& downloads() { return g->contentClients().downloads(); }
    PictureClient& pictures() { return g->contentClients().pictures(); }

    void writeMedia(const QString& relative, const QByteArray& bytes) {
        ASSERT_TRUE(TestFiles::write(media.filePath(relative), bytes));
    }

    QByteArray cached(const QString& name) const {
        QFile file(env.caches() + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool isCached(const QString& name) const {
        return QFileInfo(env.caches() + "/" + name).isFile();
    }
    // Everything in the cache folder, hidden files too (left-over temporaries).
    QStringList cacheFolder() const {
        return QDir(env.caches()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

public:
    // Waits for network replies (not for timers: those run on the manual clock).
    static bool waitFor(const std::function<bool()>& done, int ms = kPatientWaitMs) {
        return QTest::qWaitFor(done, ms);
    }
    // Lets the event loop run a little so that wrong callbacks would show.
    static void settle(int ms = 150) { QTest::qWait(ms); }

protected:
    TestEnvironment env;
    QTemporaryDir media;
    std::unique_ptr<SampleServer> mainServer;
    std::unique_ptr<SampleServer> secondServer;
    QString mainSite;
    QString secondSite;
    GlobalVariables* g = nullptr;
};
