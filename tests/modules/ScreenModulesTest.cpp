// The screens the executable loads on first use, opened in a program linked
// the way the executable is (the light libraries whole, the loader, no
// screen module linked in): nothing of them is mapped before they are asked
// for, and then the article shows its page through the schemes registered
// after the QApplication, the radio screen opens, and archives unpack.

#include "app/ScreenModules.h"
#include "app/AppScreens.h"
#include "core/ItemRow.h"
#include "core/library/ItemUpsert.h"
#include "platform/NavigationController.h"
#include "platform/ViewController.h"
#include "platform/Window.h"
#include "reader/ArticleWebRendering.h"
#include "support/SampleSiteFixture.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The libraries of this process whose file names hold `part`.
QStringList mapped(const QString& part) {
    // Each maps line is taken to end with the mapped file's path after its last space. A file is
    // listed once, however many of its segments are mapped.
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return {"/proc/self/maps unreadable"};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString file = QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
        if (file.contains(part) && !found.contains(file))
            found << file;
    }
    return found;
}

// What Qt said about URL schemes: it complains of a handler for a scheme
// that is not registered, and of a registration after the engine started.
QStringList g_schemeMessages;
QtMessageHandler g_previousHandler = nullptr;

// Only messages mentioning "scheme" are kept, and every message is still passed on to the handler
// that was installed before.
void recordSchemeMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("scheme", Qt::CaseInsensitive))
        g_schemeMessages << text;
    g_previousHandler(type, context, text);
}

// Returns the first descendant at any depth that inherits className, or nullptr.
QWidget* findByClass(QWidget* root, const char* className) {
    for (QWidget* child : root->findChildren<QWidget*>())
        if (child->inherits(className))
            return child;
    return nullptr;
}

class ScreenModulesTest : public SampleSiteFixture {
protected:
    // The navigation controller and its plain root screen are shown in a real window, so pushed
    // screens are created and laid out.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleSiteFixture::SetUp());
        window.setRootViewController(&navigation);
        window.resize(900, 700);
        window.show();
    }

    // Declaration order matters: root is built before navigation, which takes its address, and
    // window is built last.
    ViewController root;
    NavigationController navigation{&root};
    Window window;
};

TEST_F(ScreenModulesTest, NothingOfTheModulesIsMappedBeforeAScreenAsksForThem) {
    // In a process where no screen has been opened yet, none of these libraries may be mapped;
    // "libquillory-" covers every module by its file-name prefix.
    for (const char* library : {"libquillory-", "WebEngine", "Qt6Quick", "Qt6Multimedia",
                                "libavcodec", "libswresample", "libzip"})
        EXPECT_EQ(mapped(library), QStringList()) << library;
}

TEST_F(ScreenModulesTest, TheRadioComesFromTheMediaModuleAlone) {
    AppScreens screens;
    ViewController* radio = screens.radioScreen();
    ASSERT_NE(radio, nullptr);
    EXPECT_STREQ(radio->metaObject()->className(), "RadioViewController");
    // A second call returns the same screen object.
    EXPECT_EQ(screens.radioScreen(), radio);
    navigation.pushViewController(radio, false);
    // Pushing the radio maps the media module but not the web engine.
    EXPECT_FALSE(mapped("libquillory-media.so").isEmpty());
    EXPECT_EQ(mapped("WebEngine"), QStringList());
}

TEST_F(ScreenModulesTest, TheArchiveUnpackerComesFromTheMediaModule) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile sound(dir.filePath("apple.mp3"));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.write("sound");
    sound.close();
    QProcess zip;
    // The zip tool writes a password-protected archive holding the one sound file; -j drops the
    // directory part, so the entry is named apple.mp3.
    zip.start("zip", {"-q", "-j", "-P", "secret", dir.filePath("sound.zip"), sound.fileName()});
    ASSERT_TRUE(zip.waitForFinished(kPatientWaitMs));
    ASSERT_EQ(zip.exitCode(), 0);

    // Asking the media module for its unpacker is what maps libzip.
    const ArchiveUnpacking::Unpack unpack = ScreenModules::media().archiveUnpacker();
    EXPECT_FALSE(mapped("libzip").isEmpty());
    // With the archive's password, the entry is unpacked under Sound with its contents intact.
    EXPECT_EQ(unpack(dir.filePath("sound.zip"), "secret", dir.filePath("Sound"),
                     ArchiveUnpacker::soundEntry(), ArchiveUnpacker::Limits(), {}),
              ArchiveUnpacker::Result::Unpacked);
    QFile unpacked(dir.filePath("Sound/apple.mp3"));
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
    EXPECT_EQ(unpacked.readAll(), "sound");
    EXPECT_EQ(mapped("WebEngine"), QStringList());
}

TEST_F(ScreenModulesTest, TheArticleShowsItsPageThroughSchemesRegisteredAfterTheApplication) {
    ItemRow row;
    row.publisher = "1";
    row.channel = "101";
    row.guid = "se-health-sleep";
    row.pubDate = "2024-03-01 08:30:00";
    row.title = "Sleep";
    row.link = "https://example.org/news/se-health-sleep";
    row.audio = server.baseUrl() + "/media/2024/se-health-sleep_64k.mp3";
    row.audioSize = "1000";
    row.audioLength = "30";
    row.videoSize = "0";
    ItemUpsert::storeArticle(*g->database(), row);
    g_schemeMessages.clear();
    // The handler is installed before AppScreens is made, so messages from scheme registration and
    // page loading are caught.
    g_previousHandler = qInstallMessageHandler(recordSchemeMessages);
    AppScreens screens;
    ViewController* article =
        screens.articleScreen(row.guid, "VOASE", "101", "Health", row, {row}, &root);
    ASSERT_NE(article, nullptr);
    EXPECT_STREQ(article->metaObject()->className(), "ArticleViewController");
    navigation.pushViewController(article, false);

    QWidget* web = findByClass(article->view(), "QWebEngineView");
    ASSERT_NE(web, nullptr);
    QSignalSpy loaded(web, SIGNAL(loadFinished(bool)));
    // Waits until the last loadFinished reported success and the view's URL uses the qlcache
    // scheme.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !loaded.isEmpty() && loaded.last().value(0).toBool() &&
                   web->property("url").toUrl().scheme() == "qlcache";
        },
        kPatientWaitMs))
        << web->property("url").toUrl().toString().toStdString();
    EXPECT_FALSE(mapped("libQt6WebEngineCore").isEmpty());
    // The previous handler is restored before the comparison; no scheme message at all is
    // expected.
    qInstallMessageHandler(g_previousHandler);
    EXPECT_EQ(g_schemeMessages.join("\n").toStdString(), "");

    // The QPointer turns null once the article is destroyed, which shows that releaseArticle
    // deletes a popped article.
    QPointer<ViewController> shown = article;
    navigation.popViewController(false);
    screens.releaseArticle(shown);
    EXPECT_TRUE(shown.isNull());
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // As the application starts.
    ArticleWebRendering::chooseBeforeApplication();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
