/*
 * Shows subtitles over a playing movie. playWithSubtitle reads the saved mode, subscribes once to
 * the player's and the view's signals, and requests the subtitle document; the parsed parts land
 * in m_parts. When the player reports Playing, the label and the mode button are created if
 * needed, and a half-second Timer starts calling searchAndShowSubtitle. That method looks up the
 * part for the current time and redraws only when the part changes. Seeks, size changes and mode
 * changes replace or clear m_lastFounded, so the next lookup redraws. The analytics hooks bracket
 * the time from the first playWithSubtitle call to destruction.
 */
#include "reader/MoviePlayerSubtitles.h"

#include "core/ContentClients.h"
#include "core/GlobalVariables.h"
#include "platform/ImageButton.h"
#include "platform/Localization.h"
#include "platform/Timer.h"
#include "reader/CustomLabel.h"
#include "reader/MoviePlayback.h"
#include "reader/MoviePlayerView.h"
#include "reader/SubtitleDocument.h"
#include "reader/SubtitleMode.h"

#include <QGraphicsProxyWidget>

namespace {
// The label and the button lie above the video item at z 0 and below the playback controls bar,
// which is added at z 20.
constexpr qreal kLabelZ = 10;
constexpr qreal kButtonZ = 11;
constexpr qreal kButtonOpacity = 0.6;
constexpr qreal kShadowRadius = 5;

// A subtitle never covers more than the lower half of the video; what would
// not fit is neither laid out nor drawn.
int maxLabelHeight(const QSize& view) {
    // Example: a 640x360 view caps the label at 180 px; a view 1 px high still yields 1, never 0.
    return std::max(view.height() / 2, 1);
}
} // namespace

MoviePlayerSubtitles::MoviePlayerSubtitles(GlobalVariables& globals, MoviePlayback& player,
                                           MoviePlayerView& view, QObject* parent)
    : QObject(parent), gVars(globals), m_player(player), m_view(view) {}

MoviePlayerSubtitles::~MoviePlayerSubtitles() {
    // The timer is deleted first, so no timeout reaches this object while it is being torn down.
    m_subtitleTimer.reset();
    // The end hook fires only when playWithSubtitle marked the event begun, so an object that
    // never played reports nothing.
    if (m_eventBegun && m_endEvent)
        m_endEvent(kPlayVideoEvent);
}

void MoviePlayerSubtitles::setEventHooks(EventHook begin, EventHook end) {
    // Hooks set after playWithSubtitle miss the begin but still receive the end in the destructor,
    // because m_eventBegun is set even when no begin hook exists.
    m_beginEvent = std::move(begin);
    m_endEvent = std::move(end);
}

void MoviePlayerSubtitles::playWithSubtitle(const QString& path,
                                            const std::function<void(bool)>& completion,
                                            const std::function<void()>& failure) {
    Q_UNUSED(failure)
    if (!m_eventBegun) {
        m_eventBegun = true;
        if (m_beginEvent)
            m_beginEvent(kPlayVideoEvent);
    }
    const QVariant mode = gVars.getSettingItemValue(
        SubtitleMode::kSettingGroup, SubtitleMode::kSettingKey, QString(), SettingType::Number);
    // A missing setting falls back to mode 0.
    m_subtitleType = mode.isValid() ? mode.toInt() : 0;
    // The connections are made only once, so calling playWithSubtitle again does not run every
    // handler twice.
    if (!m_following) {
        m_following = true;
        connect(&m_player, &MoviePlayback::playbackStateChanged, this,
                &MoviePlayerSubtitles::playbackStateDidChange);
        connect(&m_player, &MoviePlayback::playbackFinished, this,
                &MoviePlayerSubtitles::playbackStateDidFinish);
        connect(&m_player, &MoviePlayback::playbackTimeMoved, this,
                &MoviePlayerSubtitles::playbackTimeDidMove);
        connect(&m_view, &MoviePlayerView::sizeWillChange, this,
                &MoviePlayerSubtitles::orientationWillChange);
        connect(&m_view, &MoviePlayerView::sizeDidChange, this,
                &MoviePlayerSubtitles::orientationDidChange);
    }
    // The reply goes to onDownloadSubtitleCompleted, which replaces m_parts when it arrives,
    // possibly after playback has started.
    gVars.contentClients().lists().jsonDownloadSubtitle(
        path, this, [this](const std::optional<QVariantMap>& document) {
            onDownloadSubtitleCompleted(document);
        });
    if (completion)
        completion(true);
}

void MoviePlayerSubtitles::onDownloadSubtitleCompleted(const std::optional<QVariantMap>& document) {
    // A failed request keeps whatever parts were already there, which is none on a first call.
    if (!document)
        return;
    // Each lookup reads m_parts afresh, so parts that arrive mid-playback show from the next timer
    // step.
    m_parts = SubtitleDocument::parse(*document);
}

void MoviePlayerSubtitles::showSubtitles(bool show) {
    // Before the label exists this does nothing, and the request is not remembered.
    if (m_subtitleLabel)
        m_subtitleLabel->setVisible(show);
}

void MoviePlayerSubtitles::searchAndShowSubtitle() {
    const int state = m_player.playbackState();
    // Stopped also ends the refresh timer; the label keeps its last text.
    if (state == MoviePlayback::Stopped) {
        stopTimer();
        return;
    }
    // While paused the timer keeps ticking, but each step returns here and the label stays as it
    // is.
    if (state == MoviePlayback::Paused)
        return;
    const std::optional<SubtitlePart> found =
        SubtitleDocument::partAt(m_parts, float(m_player.currentPlaybackTime()));
    // The redraw is skipped while the same part is still current; a part whose kStart is not above
    // 0 is redrawn every step. When no part matches, m_lastFounded becomes empty but the label
    // keeps its previous text.
    if (m_lastFounded && found && m_lastFounded->index == found->index && found->kStart > 0)
        return;
    m_lastFounded = found;
    if (found)
        showText(SubtitleMode::text(m_subtitleType, *found));
}

void MoviePlayerSubtitles::playbackTimeDidMove() {
    // Also while paused, and also between two lines: the label shows what
    // playing up to the new moment would show, not the old moment's line.
    // Before the first start there is no label; the first step shows it.
    if (!m_subtitleLabel)
        return;
    // Unlike the timed step, an empty result here clears the label.
    m_lastFounded = SubtitleDocument::partShownAt(m_parts, float(m_player.currentPlaybackTime()));
    showText(m_lastFounded ? SubtitleMode::text(m_subtitleType, *m_lastFounded) : QString());
}

void MoviePlayerSubtitles::showText(const QString& text) {
    if (!m_subtitleLabel)
        return;
    m_subtitleLabel->setText(text);
    // The width stays the same; only the height is recomputed, capped at half the view, and the
    // label is recentred with its bottom 15 px above the view's bottom. Example: a 640x360 view, a
    // label 610 wide and text needing 60 px give the geometry (15, 285, 610, 60).
    const QSize view = viewSize();
    const int width = m_subtitleLabel->width();
    const int height = m_subtitleLabel->heightForText(text, width, maxLabelHeight(view));
    m_subtitleLabel->setGeometry(view.width() / 2 - width / 2,
                                 view.height() - height - kBottomMargin, width, height);
}

void MoviePlayerSubtitles::playbackStateDidChange() {
    switch (m_player.playbackState()) {
    case MoviePlayback::Playing:
        // Any earlier timer is retired first, so a return from Paused to Playing does not leave
        // two timers running.
        stopTimer();
        // The label comes first, so that the first step already has it.
        if (!m_subtitleLabel)
            createLabelAndButton();
        m_subtitleTimer = std::make_unique<Timer>(gVars.clock());
        m_subtitleTimer->setInterval(kRefreshMs);
        connect(m_subtitleTimer.get(), &Timer::timeout, this,
                &MoviePlayerSubtitles::searchAndShowSubtitle);
        m_subtitleTimer->start();
        // One immediate step makes the line appear without waiting for the first 500 ms.
        searchAndShowSubtitle();
        break;
    // Paused and Interrupted keep the timer; every other state, Stopped included, stops it.
    case MoviePlayback::Paused:
    case MoviePlayback::Interrupted:
        break;
    default:
        stopTimer();
        break;
    }
}

void MoviePlayerSubtitles::playbackStateDidFinish(int reason) {
    // Only errors raise an alert, and only when an alert service exists; an ended or user-exited
    // movie stays silent.
    if (reason != MoviePlayback::PlaybackError || !gVars.platform().alerts)
        return;
    gVars.platform().alerts->show(
        AlertView::make(localized("Error"), localized("Network Error"), localized("OK")));
}

void MoviePlayerSubtitles::updateButtonImage() {
    if (!m_subtitleButton)
        return;
    m_subtitleButton->setImageName(SubtitleMode::buttonImage(m_subtitleType));
    m_subtitleButton->setAccessibleDescription(SubtitleMode::accessibleName(m_subtitleType));
}

void MoviePlayerSubtitles::translateButtonPressed() {
    // Cleared first, so the step below redraws even when the same part is still current.
    m_lastFounded.reset();
    m_subtitleType = SubtitleMode::next(m_subtitleType);
    gVars.setSettingItemValue(SubtitleMode::kSettingGroup, SubtitleMode::kSettingKey, QString(),
                              m_subtitleType);
    // Saved right away, so the next playWithSubtitle call reads the new mode.
    gVars.saveUserData();
    updateButtonImage();
    // While paused or stopped, this step does nothing, so the new mode shows at the next playing
    // step.
    searchAndShowSubtitle();
}

void MoviePlayerSubtitles::orientationWillChange() {
    // Hidden during the resize so the label is not drawn at its old geometry against the new size.
    if (m_subtitleLabel)
        m_subtitleLabel->hide();
    m_lastFounded.reset();
}

void MoviePlayerSubtitles::orientationDidChange() {
    // Forgetting the last part makes the step below redraw.
    m_lastFounded.reset();
    const QSize view = viewSize();
    if (m_subtitleLabel) {
        const QRect old = m_subtitleLabel->geometry();
        const int height = m_subtitleLabel->heightForText(m_subtitleLabel->text(), old.width(),
                                                          maxLabelHeight(view));
        // Keeps x and y but widens the label to the new view width minus 30; the height is
        // measured at the old width. If the step below finds a part, showText refits and recentres
        // it.
        m_subtitleLabel->setGeometry(old.x(), old.y(), view.width() - kSideMargin, height);
    }
    if (m_subtitleButton)
        m_subtitleButton->setGeometry(view.width() - kButtonSize, kButtonTop, kButtonSize,
                                      kButtonSize);
    // In the Stopped state this step also stops the timer.
    searchAndShowSubtitle();
    if (m_subtitleLabel)
        m_subtitleLabel->show();
}

void MoviePlayerSubtitles::createLabelAndButton() {
    const QSize view = viewSize();
    // addOverlay hands the label and the button to the scene; this object keeps only QPointers to
    // them.
    auto* label = new CustomLabel;
    label->setObjectName("subtitleLabel");
    label->setAccessibleDescription(localized("Subtitles"));
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(fontSize());
    label->setFont(font);
    label->setTextColor(Qt::white);
    // Example: in a 640x360 view the first label is 610x100 at (15, 245).
    const int width = view.width() - kSideMargin;
    label->setGeometry(view.width() / 2 - width / 2,
                       view.height() - kInitialLabelHeight - kBottomMargin, width,
                       kInitialLabelHeight);
    label->setShadow(Qt::black, kShadowRadius);
    m_labelItem = m_view.addOverlay(label, kLabelZ);
    m_subtitleLabel = label;

    auto* button = new ImageButton(SubtitleMode::buttonImage(m_subtitleType));
    button->setObjectName("subtitleButton");
    button->setAccessibleLabel(localized("Subtitles"));
    // The icon is 28 px, so it fits inside the 32 px button with its 1 px border.
    button->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
    button->setStyleSheet("QPushButton { background: transparent; border: 1px solid lightgray;"
                          " border-radius: 2px; padding: 0; }");
    button->setGeometry(view.width() - kButtonSize, kButtonTop, kButtonSize, kButtonSize);
    // Each click moves to the next mode through translateButtonPressed.
    connect(button, &QPushButton::clicked, this, &MoviePlayerSubtitles::translateButtonPressed);
    QGraphicsProxyWidget* buttonItem = m_view.addOverlay(button, kButtonZ);
    buttonItem->setOpacity(kButtonOpacity);
    m_subtitleButton = button;
    // This also sets the accessible description for the current mode, which the constructor does
    // not set.
    updateButtonImage();
}

void MoviePlayerSubtitles::stopTimer() {
    if (!m_subtitleTimer)
        return;
    m_subtitleTimer->stop();
    // It may be the timer whose timeout runs now.
    m_subtitleTimer.release()->deleteLater();
}

int MoviePlayerSubtitles::fontSize() const {
    return gVars.platform().device.idiom == DeviceIdiom::Tablet ? kFontSizeTablet : kFontSizePhone;
}

QSize MoviePlayerSubtitles::viewSize() const {
    return m_view.size();
}
