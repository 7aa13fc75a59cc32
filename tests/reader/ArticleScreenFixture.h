#pragma once

#include "FakeArticlePlayer.h"
#include "core/GlobalVariables.h"
#include "core/ItemRow.h"
#include "core/PageLanguage.h"
#include "core/library/ItemUpsert.h"
#include "platform/NavigationController.h"
#include "platform/Window.h"
#include "reader/ArticlePageScript.h"
#include "reader/ArticleSocial.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebRendering.h"
#include "reader/ArticleWebView.h"
#include "reader/PlayerBarController.h"
#include "support/SampleSiteFixture.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <memory>

// Records what the article screen hands to the sharing and analytics facade.
class RecordingArticleSocial : public ArticleSocial {
public:
    void showSocial(const ShareRequest& request) override { shares.push_back(request); }
    void beginLogPageView(const QString& page) override { log << "begin page " + page; }
    void endLogPageView(const QString& page) override { log << "end page " + page; }
    void beginEvent(const QString& event) override { log << "begin event " + event; }
    void endEvent(const QString& event) override { log << "end event " + event; }

    std::vector<ShareRequest> shares;
    QStringList log;
};

// The sample content server on 127.0.0.1, the shared state started on it,
// and a window whose navigation controller opens article screens the way the
// library lists do.
class ArticleScreenTest : public SampleSiteFixture {
protected:
    static constexpr int kWaitMs = kPatientWaitMs;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleSiteFixture::SetUp());
        root = std::make_unique<ViewController>();
        root->setTitle("List");
        nav = std::make_unique<NavigationController>(root.get());
        window = std::make_unique<Window>();
        window->resize(900, 700);
        window->setRootViewController(nav.get());
        ArticleWebRendering::prepareTopLevel(window.get());
        window->show();
    }

    void TearDown() override {
        screen.reset();
        window.reset();
        SampleSiteFixture::TearDown();
    }

    // An item of the sample content as the lists hand it on.
    ItemRow sampleItem(const QString& guid) const {
        ItemRow row;
        row.publisher = "1";
        row.channel = "101";
        row.guid = guid;
        row.pubDate = "2024-03-01 08:30:00";
        row.title = "Title of " + guid;
        row.link = "https://example.org/news/" + guid;
        row.audio = server.baseUrl() + "/media/2024/" + guid + "_64k.mp3";
        row.video = "";
        row.image = server.baseUrl() + "/media/2024/" + guid + ".jpg";
        row.audioSize = "1000";
        row.audioLength = "30";
        row.videoSize = "0";
        return row;
    }

    void storeItem(const ItemRow& row) { ItemUpsert::storeArticle(*g->database(), row); }
    void storeChannel(const QString& id, const QString& publisher, const QString& title) {
        SQLite::Statement insert(*g->database(),
                                 "insert into Channels (id, publisher, title) values (?, ?, ?)");
        insert.bind(1, id.toStdString());
        insert.bind(2, publisher.toStdString());
        insert.bind(3, title.toStdString());
        insert.exec();
    }
    QString column(const QString& guid, const QString& name) const {
        SQLite::Statement query(*g->database(),
                                "select " + name.toStdString() + " from Items where guid=?");
        query.bind(1, guid.toStdString());
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString())
                                   : QString();
    }

    // A page of at least 2048 bytes that names its guid, with the page script.
    static QByteArray articlePage(const QString& guid, const QString& body) {
        QString html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta name=\"guid\" content=\"" +
                       guid +
                       "\"><style><!-- CSS --></style><script><!-- Variables --></script>"
                       "<link rel=\"stylesheet\" href=\"articlePage.css\">"
                       "<script src=\"articlePage.js\"></script></head><body>"
                       "<h1><!-- title --></h1><p class=\"channel\"><!-- channelName --></p>"
                       "<div class=\"section\" data-time=\"00:00:00\"><p>" +
                       body + "</p></div>";
        html += "<!-- " + QString(2048, 'x') + " --></body></html>";
        return html.toUtf8();
    }
    // A page stored for the current translation language unless `html`
    // records one; cacheFile stores it as it is.
    void cachePage(const QString& guid, const QByteArray& html) {
        cacheFile(guid + ".html",
                  PageLanguage::of(html)
                      ? html
                      : html + PageLanguage::mark(g->sites().stringTranslationLanguage));
    }
    void cacheFile(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(env.caches()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Opens an article the way a list does and waits until it has appeared.
    ArticleViewController& open(const QString& guid, const std::optional<ItemRow>& row,
                                const ItemRowList& list = {}) {
        screen = std::make_unique<ArticleViewController>(guid, "VOASE", "101", "Health", row);
        screen->setItems(list);
        screen->setSocial(&social);
        screen->setRandomSource([this] { return nextRandom++; });
        screen->setPlayerFactory([this](const QString& url, const QString& recordingGuid) {
            playerUrls << url;
            const bool cached =
                QFileInfo(QDir(env.caches()).filePath(recordingGuid + ".mp3")).isFile();
            auto made = std::make_unique<FakeArticlePlayer>(players, 120, cached);
            lastPlayer = made.get();
            return made;
        });
        nav->pushViewController(screen.get());
        shown = screen.get();
        return *screen;
    }

    // The answer of a page that is shown and loads nothing meanwhile, however
    // long a loaded machine takes to give it.
    QString eval(const QString& script) {
        return shown->articleView1()->evaluateScript(script, kWaitMs);
    }
    // An answer lost to a page that loads meanwhile comes back empty after
    // the web view's short time-out; the wait then asks again.
    bool waitForScript(const QString& script, const QString& expected) {
        return QTest::qWaitFor(
            [&] { return shown->articleView1()->evaluateScript(script) == expected; }, kWaitMs);
    }
    // Waits until a page whose text holds `text` is shown and started up.
    bool waitForPage(const QString& text) {
        const QString script =
            "document.documentElement.getAttribute('data-initialized') === '1' && "
            "document.body.innerText.indexOf(" +
            ArticlePageScript::stringLiteral(text) + ") >= 0";
        return waitForScript(script, "true");
    }

    RecordingArticleSocial social;
    quint32 nextRandom = 7;
    // The players the screen made (fakes at the player seam) and their addresses.
    std::shared_ptr<FakeArticlePlayer::Log> players = std::make_shared<FakeArticlePlayer::Log>();
    FakeArticlePlayer* lastPlayer = nullptr;
    QStringList playerUrls;
    std::unique_ptr<ViewController> root;
    std::unique_ptr<NavigationController> nav;
    std::unique_ptr<Window> window;
    std::unique_ptr<ArticleViewController> screen;
    // The article screen the page checks look at.
    QPointer<ArticleViewController> shown;
};
