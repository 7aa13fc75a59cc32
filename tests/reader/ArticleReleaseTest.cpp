#include "ArticleScreenFixture.h"
#include "platform/ImageButton.h"
#include "platform/Images.h"
#include "reader/PlayerBar.h"

#include <QApplication>
#include <QThread>
#include <mutex>
#include <set>

extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace {

// Every QObject alive, through the hooks Qt offers to inspection tools: made
// from the first watch on until the last one ends. Decoders and the engine
// make and delete objects on threads of their own, hence the lock; an object
// being deleted waits in its hook until a look at it is over.
class LiveObjects {
public:
    LiveObjects() {
        std::lock_guard lock(s_mutex);
        s_live = &m_live;
        m_previousAdd = qtHookData[kAddObject];
        m_previousRemove = qtHookData[kRemoveObject];
        qtHookData[kAddObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects() {
        std::lock_guard lock(s_mutex);
        qtHookData[kAddObject] = m_previousAdd;
        qtHookData[kRemoveObject] = m_previousRemove;
        s_live = nullptr;
    }

    // Objects made since `before` and still alive, by class; threads the
    // engine or the thread pool keep for later are no screen's.
    QStringList madeSince(const std::set<QObject*>& before) const {
        std::lock_guard lock(s_mutex);
        QStringList classes;
        for (QObject* object : m_live) {
            if (before.count(object) || qobject_cast<QThread*>(object))
                continue;
            classes << QString::fromLatin1(object->metaObject()->className());
        }
        classes.sort();
        return classes;
    }
    std::set<QObject*> now() const {
        std::lock_guard lock(s_mutex);
        return m_live;
    }

private:
    // The hook slots of Qt's inspection interface (qhooks_p.h).
    static constexpr int kAddObject = 3;
    static constexpr int kRemoveObject = 4;

    static void added(QObject* object) {
        std::lock_guard lock(s_mutex);
        if (s_live)
            s_live->insert(object);
    }
    static void removed(QObject* object) {
        std::lock_guard lock(s_mutex);
        if (s_live)
            s_live->erase(object);
    }

    static inline std::mutex s_mutex;
    static inline std::set<QObject*>* s_live = nullptr;
    std::set<QObject*> m_live;
    quintptr m_previousAdd = 0;
    quintptr m_previousRemove = 0;
};

void drainEvents() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

class ArticleReleaseTest : public ArticleScreenTest {};

// What a list does when it shows again after an article: the screen, its
// web view, page and profile, its player bar and its player all go, and
// nothing made for it stays behind.
TEST_F(ArticleReleaseTest, AReleasedArticleScreenLeavesNoObjectBehind) {
    const ItemRow row = sampleItem("release-me");
    storeItem(row);
    cachePage(row.guid, articlePage(row.guid, "A paragraph to read."));
    cacheFile(row.guid + ".mp3", QByteArray(4096, '\0'));

    // A first article warms what is made once for the run (the web engine,
    // the shared icons, the network's threads).
    open(row.guid, row);
    ASSERT_TRUE(waitForPage("A paragraph to read."));
    nav->popViewController(false);
    screen.reset();
    drainEvents();

    LiveObjects live;
    const std::set<QObject*> before = live.now();
    open(row.guid, row);
    ASSERT_TRUE(waitForPage("A paragraph to read."));
    screen->playerBarController().pressButton("play");
    QPointer<ArticleViewController> released = screen.release();
    const QPointer<PlayerBar> bar = released->playerBar();
    const QPointer<ArticleWebView> web = released->articleView1();
    const QPointer<QWebEnginePage> page = web->page();
    nav->popViewController(false);
    ArticleViewController::releaseFromList(released);
    drainEvents();

    EXPECT_TRUE(bar.isNull());
    EXPECT_TRUE(web.isNull());
    EXPECT_TRUE(page.isNull());
    const QStringList left = live.madeSince(before);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

// Two screens draw the same button images from one icon each, so that the
// pixmaps drawn for one are found again for the next.
TEST_F(ArticleReleaseTest, ScreensShareTheIconsOfTheirButtons) {
    PlayerBar first;
    PlayerBar second;
    for (const QString& id : {QStringLiteral("play"), QStringLiteral("rewind5")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(first.button(id)->icon().isNull());
        EXPECT_EQ(first.button(id)->icon().cacheKey(), second.button(id)->icon().cacheKey());
    }
    EXPECT_NE(first.button("play")->icon().cacheKey(), first.button("rewind5")->icon().cacheKey());
    EXPECT_EQ(Images::icon("play").cacheKey(), Images::icon("play.png").cacheKey());
}
