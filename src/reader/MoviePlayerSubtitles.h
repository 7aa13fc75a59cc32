#pragma once

#include "platform/ImageButton.h"
#include "reader/CustomLabel.h"
#include "reader/SubtitlePart.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class GlobalVariables;
class MoviePlayback;
class MoviePlayerView;
class QGraphicsProxyWidget;
class Timer;

// The subtitles of a movie: fetches the article's subtitle document, shows
// the line of the current moment every half second in an outlined label over
// the video, and offers a button that cycles the four display modes
// (SubtitleMode), remembered in "system"/"videoTranslation".
//
// The label and the button are made at the first start of playback and live
// as long as this object. A playback error shows the "Network Error" alert.
// While it exists after playWithSubtitle(), the timed analytics event
// "PlayVideo" runs. Main thread only.
class MoviePlayerSubtitles : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPlayVideoEvent = "PlayVideo";
    static constexpr qint64 kRefreshMs = 500;
    static constexpr int kFontSizeTablet = 32;
    static constexpr int kFontSizePhone = 18;
    static constexpr int kSideMargin = 30;   // label width = view width - 30
    static constexpr int kBottomMargin = 15; // label bottom above the view's bottom
    static constexpr int kInitialLabelHeight = 100;
    static constexpr int kButtonSize = 32;
    static constexpr int kButtonTop = 50;

    using EventHook = std::function<void(const QString& event)>;

    MoviePlayerSubtitles(GlobalVariables& gVars, MoviePlayback& player, MoviePlayerView& view,
                         QObject* parent = nullptr);
    // Ends "PlayVideo" when it was begun.
    ~MoviePlayerSubtitles() override;

    // The analytics facade's timed events; empty hooks count nothing.
    void setEventHooks(EventHook begin, EventHook end);

    // Begins "PlayVideo", reads the mode, follows the player and the view,
    // asks for the subtitle document at `path` (relative to the content
    // server) and calls `completion` with true at once, before the document
    // arrives. `failure` is never called.
    void playWithSubtitle(const QString& path, const std::function<void(bool)>& completion,
                          const std::function<void()>& failure);
    // The subtitle document, or nothing when the request failed.
    void onDownloadSubtitleCompleted(const std::optional<QVariantMap>& document);

    void showSubtitles(bool show = true);
    // Shows the part of the current moment (the half-second step).
    void searchAndShowSubtitle();
    void playbackStateDidChange();
    void playbackStateDidFinish(int reason);
    // The movie was moved to another moment: its line shows at once.
    void playbackTimeDidMove();
    void updateButtonImage();
    // The next mode, saved, shown at once.
    void translateButtonPressed();
    // The view's size changes.
    void orientationWillChange();
    void orientationDidChange();

    // ---- state ----
    const QList<SubtitlePart>& subtitlesParts() const { return m_parts; }
    Timer* subtitleTimer() const { return m_subtitleTimer.get(); }
    CustomLabel* subtitleLabel() const { return m_subtitleLabel; }
    ImageButton* subtitleButton() const { return m_subtitleButton; }
    const std::optional<SubtitlePart>& lastFounded() const { return m_lastFounded; }
    int subtitleType() const { return m_subtitleType; }

private:
    void createLabelAndButton();
    // Sets the label's text and fits the label round it.
    void showText(const QString& text);
    void stopTimer();
    int fontSize() const;
    QSize viewSize() const;

    GlobalVariables& gVars;
    MoviePlayback& m_player;
    MoviePlayerView& m_view;
    EventHook m_beginEvent;
    EventHook m_endEvent;
    bool m_eventBegun = false;
    bool m_following = false;

    QList<SubtitlePart> m_parts;
    std::unique_ptr<Timer> m_subtitleTimer;
    QPointer<CustomLabel> m_subtitleLabel;
    QPointer<ImageButton> m_subtitleButton;
    QPointer<QGraphicsProxyWidget> m_labelItem;
    std::optional<SubtitlePart> m_lastFounded;
    int m_subtitleType = 0;
};
