/*
 * Tests the subtitle overlay of the movie player. It fetches a subtitle document for an article,
 * then on each refresh-timer step or position move picks the paragraph for the current playback
 * time and shows it in a label over the video. The label shows English, the translation, both or
 * nothing, in a mode that a button cycles and that is saved in settings. FakeMoviePlayback stands
 * in for the player: tests set its state and position, and it emits the signals the subtitles
 * listen to. Time advances only through the environment's clock, so one refresh step is
 * advance(kRefreshMs). Expected moments come from ParagraphTiming applied to the sample article's
 * paragraphs.
 */
#include "reader/MoviePlayerSubtitles.h"
#include "ParagraphTiming.h"
#include "SampleContent.h"
#include "core/GlobalVariables.h"
#include "core/SettingsStore.h"
#include "reader/ArticleVideo.h"
#include "reader/CustomLabel.h"
#include "reader/MoviePlayback.h"
#include "reader/MoviePlayerView.h"
#include "reader/SubtitleDocument.h"
#include "support/SampleSiteFixture.h"
#include "support/WaitFor.h"

#include <QGraphicsProxyWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A movie whose state and position the test sets, reporting as the player does.
class FakeMoviePlayback : public MoviePlayback {
public:
    int playbackState() const override { return state; }
    double currentPlaybackTime() const override { return position; }

    // Emits the state signal on every call, even when the state is unchanged; playAt avoids
    // repeating Playing for that reason.
    void setState(int s) {
        state = s;
        emit playbackStateChanged();
    }
    // Unlike writing `position` directly, this reports a move, which the subtitles answer at once.
    void moveTo(double seconds) {
        position = seconds;
        emit playbackTimeMoved();
    }
    // The state change is emitted before the finish reason, so listeners see Stopped when the
    // reason arrives.
    void finish(int reason) {
        state = Stopped;
        emit playbackStateChanged();
        emit playbackFinished(reason);
    }

    // Tests also write these two fields directly to change what the player reports without
    // emitting any signal.
    int state = Stopped;
    double position = 0;
};

// The sample article whose subtitle document every test loads.
constexpr const char* kGuid = "pbs-science-comet";

// The subtitles of the comet article of the sample server, whose second
// paragraph has a speaker before a ":".
class MoviePlayerSubtitlesTest : public SampleSiteFixture {
protected:
    // Setting zh-hans here decides which translation the document request asks for. The view is
    // sized and shown so that label and button geometry are real. The hooks log the begin and end
    // events with their names.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleSiteFixture::SetUp());
        g->sites().stringTranslationLanguage = "zh-hans";
        view.resize(1000, 600);
        view.show();
        subtitles = std::make_unique<MoviePlayerSubtitles>(*g, movie, view);
        subtitles->setEventHooks([this](const QString& e) { events << "begin " + e; },
                                 [this](const QString& e) { events << "end " + e; });
    }

    // The subtitles are destroyed before the base teardown runs, so that their end hook still
    // writes into `events` while the fixture is intact.
    void TearDown() override {
        subtitles.reset();
        SampleSiteFixture::TearDown();
    }

    // Starts the subtitles as the article screen does and waits for the document.
    void startWithDocument() {
        // Both callbacks are empty. The wait ends once the parsed document has any parts.
        subtitles->playWithSubtitle(ArticleVideo::subtitlePath(*g, kGuid, "301"), {}, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !subtitles->subtitlesParts().isEmpty(); },
                                    kPatientWaitMs));
    }

    // Position is set silently, and Playing is reported only if not already playing, so repeated
    // calls do not emit extra state changes. The first Playing report is what creates the label.
    void playAt(double seconds) {
        movie.position = seconds;
        if (movie.state != MoviePlayback::Playing)
            movie.setState(MoviePlayback::Playing);
    }
    // One half-second step of the refresh timer.
    void tickTo(double seconds) {
        movie.position = seconds;
        env.clock().advance(MoviePlayerSubtitles::kRefreshMs);
    }
    // Returns "none" when no label exists, so a missing label is told apart from an empty text.
    QString shown() const {
        return subtitles->subtitleLabel() ? subtitles->subtitleLabel()->text() : QString("none");
    }
    // Reads the settings file from disk, so the check covers what was saved and not only the
    // in-memory mode.
    QVariant storedMode() {
        const SettingsStore::LoadResult loaded = SettingsStore::load(g->settingsPath(), QString());
        return SettingsStore::itemValue(loaded.settings.value_or(QVariantMap()), "system",
                                        "videoTranslation", SettingType::Number);
    }

    FakeMoviePlayback movie;
    MoviePlayerView view;
    std::unique_ptr<MoviePlayerSubtitles> subtitles;
    QStringList events;
};

} // namespace

// The answer callback runs synchronously with true, before any document has arrived, and the
// second callback is never called. "begin PlayVideo" is logged at the start and "end PlayVideo"
// only when the subtitles are destroyed.
TEST_F(MoviePlayerSubtitlesTest, StartingAnswersAtOnceAndTheDocumentFollows) {
    std::vector<bool> answers;
    subtitles->playWithSubtitle(
        ArticleVideo::subtitlePath(*g, kGuid, "301"),
        [&](bool ok) {
            answers.push_back(ok);
            EXPECT_TRUE(subtitles->subtitlesParts().isEmpty()) << "before the document";
        },
        [] { ADD_FAILURE() << "never called"; });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(events, QStringList{"begin PlayVideo"});
    const qsizetype lines = server.content().article(kGuid)->paragraphs.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return subtitles->subtitlesParts().size() == lines; },
                                kPatientWaitMs));
    EXPECT_EQ(subtitles->subtitlesParts()[1].kTranslationLanguage, "zh-hans");

    const auto request = server.lastRequest("/quillory/feeds.php");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->params.find("format")->second, "raw");
    EXPECT_EQ(request->params.find("guid")->second, kGuid);

    subtitles.reset();
    EXPECT_EQ(events, QStringList({"begin PlayVideo", "end PlayVideo"}));
}

// Every value is percent-encoded in the query. For example, the guid "a b&c" becomes a%20b%26c,
// the channel "3#01" becomes 3%2301, and the model's '=' becomes %3D.
TEST_F(MoviePlayerSubtitlesTest, TheSubtitleRequestEncodesItsValues) {
    g->device().stringModel = "Desk top&x=1";
    subtitles->playWithSubtitle(ArticleVideo::subtitlePath(*g, "a b&c", "3#01"), {}, {});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.lastRequest("/quillory/feeds.php").has_value(); }, kPatientWaitMs));
    const RecordedRequest request = *server.lastRequest("/quillory/feeds.php");
    EXPECT_EQ(request.target, "/quillory/feeds.php?guid=a%20b%26c&language=zh-hans&channel=3%2301"
                              "&version=" +
                                  g->device().stringBundleVersion.toStdString() +
                                  "&format=raw&model=Desk%20top%26x%3D1");
}

TEST_F(MoviePlayerSubtitlesTest, TheLabelFollowsThePlayingPosition) {
    // The moments come from the server's own timing of the paragraphs.
    const SampleArticle& article = *server.content().article(kGuid);
    const QList<ParagraphSlot> timing = ParagraphTiming::paragraphSlots(article.paragraphs);
    ASSERT_GE(timing.size(), 3);
    const QStringList english = article.paragraphs;
    const QStringList translated = article.translations.value("zh-hans");

    startWithDocument();
    EXPECT_EQ(subtitles->subtitlesParts().size(), english.size());
    // No label exists until playback first starts.
    EXPECT_EQ(subtitles->subtitleLabel(), nullptr) << "made at the first start of playback";
    playAt(timing[0].start + 0.5);
    ASSERT_NE(subtitles->subtitleLabel(), nullptr);
    ASSERT_NE(subtitles->subtitleButton(), nullptr);
    EXPECT_EQ(shown(), english[0] + "\n" + translated[0]);

    // 5 ms before the second part begins, the first part's text stays; gaps between parts do not
    // clear the label.
    tickTo(timing[1].start - 0.005);
    EXPECT_EQ(shown(), english[0] + "\n" + translated[0])
        << "between two parts the label keeps its text";
    tickTo(timing[1].start + 0.5);
    // section(':', 1) keeps what follows the first ':', so the translation loses its speaker while
    // the English line keeps it.
    EXPECT_EQ(shown(), english[1] + "\n" + translated[1].section(':', 1))
        << "the translation without its speaker";
    EXPECT_TRUE(english[1].startsWith("Maria Santos:")) << "the English line keeps it";
    tickTo(timing.last().start + 0.5);
    EXPECT_EQ(shown(), english.last() + "\n" + translated.last());
    tickTo(ParagraphTiming::totalLength(timing) + 10);
    EXPECT_EQ(shown(), english.last() + "\n" + translated.last())
        << "after the last the label keeps it";

    // Its bottom 15 above the view's, centred, as high as its text.
    const QRect label = subtitles->subtitleLabel()->geometry();
    // QRect::bottom() is top + height - 1, hence the + 1 when comparing with the margin.
    EXPECT_EQ(label.bottom() + 1, view.height() - MoviePlayerSubtitles::kBottomMargin);
    EXPECT_EQ(label.width(), view.width() - MoviePlayerSubtitles::kSideMargin);
    // The label's width is 1000 - kSideMargin and it is centred. Its right edge is left + width -
    // 1, so center().x() is 999 / 2 = 499, which is 1000 / 2 - 1.
    EXPECT_EQ(label.center().x(), view.width() / 2 - 1);
    EXPECT_EQ(label.height(), subtitles->subtitleLabel()->heightForText(shown(), label.width()));
    EXPECT_EQ(subtitles->subtitleLabel()->font().pixelSize(),
              MoviePlayerSubtitles::kFontSizeTablet);
    EXPECT_TRUE(subtitles->subtitleLabel()->font().bold());
    // The 32x32 button sits against the right edge at y 50; for a width of 1000 that is QRect(968,
    // 50, 32, 32).
    EXPECT_EQ(subtitles->subtitleButton()->geometry(), QRect(view.width() - 32, 50, 32, 32));
}

// The phone idiom selects the smaller font size for the label.
TEST_F(MoviePlayerSubtitlesTest, APhoneGetsTheSmallerFont) {
    env.platform().device.idiom = DeviceIdiom::Phone;
    startWithDocument();
    playAt(1.0);
    EXPECT_EQ(subtitles->subtitleLabel()->font().pixelSize(), MoviePlayerSubtitles::kFontSizePhone);
}

// Mode 2 shows only the translation, 3 nothing, 0 both lines, and 1 only English; clicks cycle 2,
// 3, 0, 1, 2. Each click saves the mode to disk and redraws the label immediately, without waiting
// for a timer step.
TEST_F(MoviePlayerSubtitlesTest, TheModeButtonCyclesSavesAndShowsAtOnce) {
    const SampleArticle& article = *server.content().article(kGuid);
    const QString english = article.paragraphs[2];
    const QString translated = article.translations.value("zh-hans")[2];
    const ParagraphSlot slot = ParagraphTiming::paragraphSlots(article.paragraphs)[2];
    g->setSettingItemValue("system", "videoTranslation", QString(), 2);
    startWithDocument();
    EXPECT_EQ(subtitles->subtitleType(), 2) << "read at the start";
    playAt(slot.start + 0.5);
    EXPECT_EQ(shown(), translated);
    EXPECT_EQ(subtitles->subtitleButton()->imageName(), "btnChinese");

    const std::tuple<int, const char*, QString> steps[] = {
        {3, "btnNoTranslation", ""},
        {0, "btnTranslate", english + "\n" + translated},
        {1, "btnEnglish", english},
        {2, "btnChinese", translated}};
    for (const auto& [mode, image, text] : steps) {
        subtitles->subtitleButton()->click();
        EXPECT_EQ(subtitles->subtitleType(), mode);
        EXPECT_EQ(storedMode().toInt(), mode) << "saved at once";
        EXPECT_EQ(subtitles->subtitleButton()->imageName(), image);
        EXPECT_EQ(shown(), text) << "without waiting for the timer";
    }
    EXPECT_EQ(subtitles->subtitleButton()->accessibleName(), "Subtitles");
}

// The document request fails with 500. After waiting 300 ms the label exists but is empty, and
// pressing the button still moves the mode on to 1 and saves it.
TEST_F(MoviePlayerSubtitlesTest, WithoutADocumentTheButtonStillCycles) {
    server.setFault("/quillory/feeds.php", [] {
        ReplyFault fault;
        fault.status = 500;
        return fault;
    }());
    subtitles->playWithSubtitle(ArticleVideo::subtitlePath(*g, kGuid, "301"), {}, {});
    QTest::qWait(300);
    playAt(3.0);
    EXPECT_TRUE(subtitles->subtitlesParts().isEmpty());
    EXPECT_EQ(shown(), "");
    subtitles->translateButtonPressed();
    EXPECT_EQ(subtitles->subtitleType(), 1);
    EXPECT_EQ(storedMode().toInt(), 1);
}

// A document whose one line is a megabyte (a broken or hostile server): the
// label holds a capped line and stands in the lower half of the video.
TEST_F(MoviePlayerSubtitlesTest, AnEndlessLineShowsOnlyWhatFitsTheLowerHalf) {
    // A single-part document whose English and translated lines are each a megabyte long.
    const std::string huge(1024 * 1024, 'w');
    server.setFault("/quillory/feeds.php", [&] {
        ReplyFault fault;
        fault.body = "{\"timeAxis\":\"00:00:00-10:00:00\",\"language\":\"zh-hans\",\"en\":\"" +
                     huge + "\",\"zh-hans\":\"" + huge + "\"}";
        return fault;
    }());
    startWithDocument();
    playAt(1.0);
    ASSERT_NE(subtitles->subtitleLabel(), nullptr);
    // Each line is capped at kMaxLineLength, and the two lines are joined by one newline, giving 2
    // * kMaxLineLength + 1 characters.
    EXPECT_EQ(shown().size(), 2 * SubtitleDocument::kMaxLineLength + 1);
    EXPECT_LE(subtitles->subtitleLabel()->height(), view.height() / 2);
    EXPECT_GE(subtitles->subtitleLabel()->geometry().top(), view.height() / 2 - 15);
}

// Only one refresh timer runs while playing. Pausing keeps it but the paused refresh changes
// nothing, and playing again restarts it and refreshes at once. Seeking or stopping removes it.
TEST_F(MoviePlayerSubtitlesTest, PausingAndPlayingAgainKeepsOneRefreshTimer) {
    startWithDocument();
    const int before = env.clock().activeTimerCount();
    playAt(1.0);
    EXPECT_EQ(env.clock().activeTimerCount(), before + 1);
    movie.setState(MoviePlayback::Paused);
    EXPECT_EQ(env.clock().activeTimerCount(), before + 1) << "pausing keeps it";
    const ParagraphSlot second =
        ParagraphTiming::paragraphSlots(server.content().article(kGuid)->paragraphs)[1];
    movie.position = second.start + 0.5;
    env.clock().advance(MoviePlayerSubtitles::kRefreshMs);
    EXPECT_TRUE(shown().startsWith("This week")) << "a paused refresh shows nothing new";
    movie.setState(MoviePlayback::Playing);
    EXPECT_EQ(env.clock().activeTimerCount(), before + 1) << "one, not two";
    EXPECT_TRUE(shown().startsWith("Maria Santos")) << "the new timer fires at once";

    for (int state : {int(MoviePlayback::SeekingForward), int(MoviePlayback::Stopped)}) {
        movie.setState(MoviePlayback::Playing);
        movie.setState(state);
        EXPECT_EQ(env.clock().activeTimerCount(), before) << state;
    }
    movie.setState(MoviePlayback::Playing);
    // The state is changed without a signal, so only the next timer step can find the movie
    // stopped and end the timer.
    movie.state = MoviePlayback::Stopped; // stopped without a report: the next step ends it
    env.clock().advance(MoviePlayerSubtitles::kRefreshMs);
    EXPECT_EQ(env.clock().activeTimerCount(), before);
}

// With mode 1, English only, a move before the first start shows nothing. Moves while paused
// update the text at once and keep the label at its bottom margin.
TEST_F(MoviePlayerSubtitlesTest, AMoveShowsTheLineOfTheNewMomentAtOnceAlsoWhilePaused) {
    const SampleArticle& article = *server.content().article(kGuid);
    const QList<ParagraphSlot> timing = ParagraphTiming::paragraphSlots(article.paragraphs);
    g->setSettingItemValue("system", "videoTranslation", QString(), 1);
    startWithDocument();
    movie.moveTo(timing[2].start + 0.5);
    EXPECT_EQ(subtitles->subtitleLabel(), nullptr) << "nothing is shown before the first start";
    playAt(timing[1].start + 0.5);
    EXPECT_EQ(shown(), article.paragraphs[1]);

    movie.setState(MoviePlayback::Paused);
    const std::pair<double, QString> moves[] = {
        {timing[0].start + 0.5, article.paragraphs[0]},  // back
        {timing[2].start + 0.5, article.paragraphs[2]}}; // forward
    for (const auto& [seconds, line] : moves) {
        movie.moveTo(seconds);
        EXPECT_EQ(shown(), line) << seconds;
        const QRect label = subtitles->subtitleLabel()->geometry();
        EXPECT_EQ(label.bottom() + 1, view.height() - MoviePlayerSubtitles::kBottomMargin);
    }
    movie.moveTo(timing[1].start + 0.5);
    movie.setState(MoviePlayback::Playing);
    EXPECT_EQ(shown(), article.paragraphs[1]) << "playing on from there";
}

// A normal end shows no alert; only a PlaybackError finish shows the one "Network Error" alert,
// which has a single OK button.
TEST_F(MoviePlayerSubtitlesTest, APlaybackErrorShowsTheNetworkErrorAlert) {
    startWithDocument();
    playAt(1.0);
    movie.finish(MoviePlayback::PlaybackEnded);
    EXPECT_TRUE(env.alerts().shown.empty());
    movie.finish(MoviePlayback::PlaybackError);
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    const AlertViewPtr alert = env.alerts().last();
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "Network Error");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"OK"});
}

// A resize hides and re-lays the label. It is shown again at the new width, 700 - kSideMargin,
// with its bottom at 900 - kBottomMargin, and the button moves to x 668.
TEST_F(MoviePlayerSubtitlesTest, ResizingTheViewLaysTheLabelAndTheButtonOutAgain) {
    startWithDocument();
    playAt(1.0);
    const QString text = shown();
    const int oldWidth = subtitles->subtitleLabel()->width();
    view.resize(700, 900);
    CustomLabel* label = subtitles->subtitleLabel();
    EXPECT_FALSE(label->isHidden()) << "shown again";
    EXPECT_EQ(label->width(), 700 - MoviePlayerSubtitles::kSideMargin);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->geometry().bottom() + 1, 900 - MoviePlayerSubtitles::kBottomMargin)
        << "placed again for the new height";
    EXPECT_NE(oldWidth, label->width());
    EXPECT_EQ(subtitles->subtitleButton()->geometry(), QRect(700 - 32, 50, 32, 32));
}

// Hiding before any label exists must do nothing. Afterwards the label sits in a graphics proxy,
// which places it in the video's scene.
TEST_F(MoviePlayerSubtitlesTest, ShowingAndHidingTheLabel) {
    subtitles->showSubtitles(false); // no label yet: nothing happens
    startWithDocument();
    playAt(1.0);
    subtitles->showSubtitles(false);
    EXPECT_TRUE(subtitles->subtitleLabel()->isHidden());
    subtitles->showSubtitles();
    EXPECT_FALSE(subtitles->subtitleLabel()->isHidden());
    EXPECT_NE(subtitles->subtitleLabel()->graphicsProxyWidget(), nullptr) << "over the video";
}
