#include "ArticleScreenFixture.h"
#include "ParagraphTiming.h"
#include "SampleContent.h"
#include "platform/AudioOutputQueue.h"
#include "reader/AudioFileEngine.h"
#include "reader/AudioPlayer.h"
#include "reader/AudioPlayerLocal.h"
#include "support/AudioFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <httplib.h>

// Every article of the sample content, as a new user meets it: opened from
// the server's newest list, its page downloaded and shown as an article (not
// as a message), its cached recording playing through the real player on
// the manual clock, and the page following that recording paragraph by
// paragraph.
class SampleArticlesTest : public ArticleScreenTest {
protected:
    // The items of the server's newest list, as the home screen stores them.
    ItemRowList latestItems() {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(kPatientWaitMs / 1000);
        auto reply = client.Get("/quillory/search.php?format=json");
        ItemRowList rows;
        if (!reply || reply->status != 200)
            return rows;
        const QJsonArray items =
            QJsonDocument::fromJson(QByteArray::fromStdString(reply->body))["items"].toArray();
        for (const QJsonValue& item : items)
            rows << ItemRow::fromMap(item.toObject().toVariantMap());
        return rows;
    }

    // Opens `row` the way a list does, with the application's own player.
    ArticleViewController& openWithRealPlayer(const ItemRow& row, const ItemRowList& list) {
        screen =
            std::make_unique<ArticleViewController>(row.guid, "VOASE", row.channel, QString(), row);
        screen->setItems(list);
        screen->setSocial(&social);
        nav->pushViewController(screen.get());
        shown = screen.get();
        return *screen;
    }

    float position() const { return screen->player() ? screen->player()->getCurrentTime() : -1; }

    // Plays in quarter seconds, each covered by what the decoder queued,
    // until the player reaches `seconds` (paragraph pauses included).
    bool playUntil(double seconds) {
        for (int step = 0; step < 4000; ++step) {
            if (position() >= seconds)
                return true;
            auto* facade = dynamic_cast<AudioPlayer*>(screen->player());
            auto* local = facade ? qobject_cast<AudioPlayerLocal*>(facade->player()) : nullptr;
            if (!local || !local->engine() || !local->engine()->outputQueue())
                return false;
            if (!AudioFiles::waitUntilPrimed(*local->engine()->outputQueue()))
                return false;
            env.clock().advance(250);
        }
        return false;
    }

    // Loudness of the recording between two moments (16-bit samples at 8 kHz).
    static double loudness(const QByteArray& pcm, double from, double to) {
        const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
        const qsizetype count = pcm.size() / 2;
        const qsizetype first = std::clamp<qsizetype>(qsizetype(from * 8000), 0, count);
        const qsizetype last = std::clamp<qsizetype>(qsizetype(to * 8000), first, count);
        double sum = 0;
        for (qsizetype i = first; i < last; ++i)
            sum += double(samples[i]) * samples[i];
        return last > first ? std::sqrt(sum / double(last - first)) : 0;
    }
};

TEST_F(SampleArticlesTest, EveryArticleOpensAsAPageWhoseParagraphsFollowItsRecording) {
    const ItemRowList rows = latestItems();
    ASSERT_EQ(rows.size(), server.content().articles().size());
    ASSERT_EQ(rows.size(), 12);
    for (const ItemRow& row : rows) {
        SCOPED_TRACE(row.guid.toStdString());
        const SampleArticle* article = server.content().article(row.guid);
        ASSERT_NE(article, nullptr);
        const QList<ParagraphSlot> timing = ParagraphTiming::paragraphSlots(article->paragraphs);
        const qsizetype count = article->paragraphs.size();

        // The recording as the streaming player leaves it in the cache folder.
        const QString recording = QDir(env.caches()).filePath(row.guid + ".mp3");
        ASSERT_TRUE(QFile::copy(server.mediaDir() + "/media/2024/" + row.guid + ".mp3", recording));
        const QByteArray pcm = AudioFiles::decodeWithFfmpeg(recording, 8000, 1);
        ASSERT_NEAR(pcm.size() / 2 / 8000.0, ParagraphTiming::totalLength(timing), 0.1);

        openWithRealPlayer(row, rows);
        ASSERT_NE(screen->player(), nullptr);
        EXPECT_TRUE(screen->player()->isLocalPlayer());
        EXPECT_EQ(screen->playerBarController().image("play"), "pause")
            << "a cached recording plays on appearance";

        // The server's page, shown as an article: every paragraph there, no message.
        ASSERT_TRUE(waitForScript("document.documentElement.getAttribute('data-initialized') === "
                                  "'1' && articleSections.length",
                                  QString::number(count)))
            << "the page was not shown as an article";
        EXPECT_EQ(eval("(function(){var m=document.getElementById('loadingMessage');"
                       "return !m || m.innerText.trim() === '';})()"),
                  "true");
        for (qsizetype i = 0; i < count; ++i) {
            EXPECT_EQ(eval(QString("document.getElementById('english%1').textContent").arg(i)),
                      article->paragraphs.at(i));
            const double start = eval(QString("articleSections[%1].start").arg(i)).toDouble();
            EXPECT_DOUBLE_EQ(start, timing.at(i).start) << "paragraph " << i;
            // Each paragraph's speech begins where the page says it does.
            if (i > 0) {
                EXPECT_LT(loudness(pcm, start - 0.25, start - 0.05), 200) << "paragraph " << i;
            }
            EXPECT_GT(loudness(pcm, start + 0.05, start + 0.8), 1000) << "paragraph " << i;
        }

        // Playing through the recording moves the page from paragraph to paragraph.
        for (qsizetype i = 1; i < count; ++i) {
            const double inside = timing.at(i).start + std::min(1.0, timing.at(i).length / 2);
            ASSERT_TRUE(playUntil(inside)) << "paragraph " << i;
            ASSERT_TRUE(waitForScript("lastSection", QString::number(i + 1))) << "paragraph " << i;
            EXPECT_EQ(eval("document.querySelector('.section.current').id"),
                      QString("section%1").arg(i));
        }
        ASSERT_TRUE(playUntil(ParagraphTiming::totalLength(timing) - 0.5));
        EXPECT_EQ(eval("lastSection"), QString::number(count));

        nav->popViewController(false);
        screen.reset();
        QCoreApplication::sendPostedEvents();
    }
}
