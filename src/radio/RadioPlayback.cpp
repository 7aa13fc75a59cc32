/*
 * Drives the radio screen's single live player: selectChannel loads a group's stations and
 * playRadio moves to the next one, building players through m_makePlayer with this object as
 * delegate. Player reports arrive in radioStateChanged and radioTitleChanged, which rewrite the
 * RadioPanel announced by panelChanged and keep the retry state that the one-second timer counts
 * down after an error. The live player is registered in gVars as the shared radio player, and one
 * usage event stays open while a player runs.
 */
#include "radio/RadioPlayback.h"

#include "core/GlobalVariables.h"
#include "platform/Localization.h"
#include "platform/Timer.h"
#include "radio/RadioKit.h"

#include <SQLiteCpp/Database.h>

namespace {
// The title shown for each error code, as written; codes without one leave
// the title alone.
QString errorTitle(RadioPlayer::ErrorCode code) {
    switch (code) {
    case RadioPlayer::PlaylistParse:
        return "Playlist could not be parsed.";
    case RadioPlayer::FileStreamGetProperty:
        return "File stream get property failed.";
    case RadioPlayer::FileStreamOpen:
        return "File stream could not be opened.";
    case RadioPlayer::AudioQueueCreate:
        return "Audio queue could not be created.";
    case RadioPlayer::AudioBuffersCreate:
        return "Audio buffers could not be created.";
    case RadioPlayer::AudioQueueEnqueue:
        return "Audio queue enqueue failed.";
    case RadioPlayer::AudioQueueStart:
        return "Audio queue could not be started.";
    case RadioPlayer::AudioDecoding:
        return "Audio decoding error.";
    case RadioPlayer::HostNotReachable:
        return "Radio host not reachable.";
    case RadioPlayer::UnsupportedFormat:
        return "Unsupported stream format.";
    default:
        return QString();
    }
}
} // namespace

// The default factory goes through RadioKit; its sink factory asks the platform on each call and
// gives none when the platform has no makeAudioSink. Each one-second tick counts one second of a
// retry wait.
RadioPlayback::RadioPlayback(GlobalVariables& globals, QObject* parent)
    : QObject(parent), gVars(globals), m_retryTimer(std::make_unique<Timer>(globals.clock())) {
    m_makePlayer = [this](const QString& url, bool mms) -> RadioPlayer* {
        Platform& platform = gVars.platform();
        auto sink = [&platform] {
            return platform.makeAudioSink ? platform.makeAudioSink() : nullptr;
        };
        return mms ? RadioKit::mmsPlayer(url, sink, this) : RadioKit::httpPlayer(url, sink, this);
    };
    m_retryTimer->setInterval(1000);
    connect(m_retryTimer.get(), &Timer::timeout, this, &RadioPlayback::onRetryTimer);
}

// The player is detached so it no longer reports to this object, and the shared slot is cleared
// only if it still holds this player.
RadioPlayback::~RadioPlayback() {
    if (m_radio) {
        m_radio->setDelegate(nullptr);
        if (gVars.radioPlayer() == m_radio)
            gVars.setRadioPlayer(nullptr);
    }
}

// The timer runs from here on but acts only while m_retryCounter is above zero.
void RadioPlayback::start() {
    RadioPanel panel = m_panel;
    panel.playEnabled = false;
    panel.statusText = LocalizedFormat("Radio Ready");
    setPanel(panel);
    m_retryTimer->start();
}

// Equal panels emit nothing, so repeated identical updates cost no repaint.
void RadioPlayback::setPanel(const RadioPanel& panel) {
    if (panel == m_panel)
        return;
    m_panel = panel;
    emit panelChanged();
}

void RadioPlayback::setStatus(const QString& text) {
    RadioPanel panel = m_panel;
    panel.statusText = text;
    setPanel(panel);
}

// The guard compares the reporting player with the live one, so a replaced player's shutdown
// cannot close the current usage event.
RadioPlayer* RadioPlayback::makePlayer(const QString& url, bool mms) {
    RadioPlayer* player = m_makePlayer ? m_makePlayer(url, mms) : nullptr;
    if (player) {
        player->setDelegate(this);
        // Whoever shuts the player down (the article screen) ends its usage event.
        connect(player, &RadioPlayer::shutDown, this, [this, guard = QPointer(player)] {
            if (guard == m_radio)
                closeEvent();
        });
    }
    return player;
}

void RadioPlayback::releasePlayer(RadioPlayer* player) {
    // Later, never inside the player's own report.
    player->releaseLater();
}

// Paired with closeEvent: at most one play event is open, and either callback may be unset.
void RadioPlayback::openEvent() {
    if (m_eventOpen)
        return;
    m_eventOpen = true;
    if (beginEvent)
        beginEvent(kPlayEvent);
}

void RadioPlayback::closeEvent() {
    if (!m_eventOpen)
        return;
    m_eventOpen = false;
    if (endEvent)
        endEvent(kPlayEvent);
}

// The index goes back to -1 so playRadio starts at the first station; the ratio flags reset here
// only, so each channel selection records at most one success and one failure.
void RadioPlayback::selectChannel(qint64 channelId) {
    m_radioItems.clear();
    if (gVars.database()) {
        QString error;
        if (const auto rows = RadioLibrary::stations(*gVars.database(), channelId, &error))
            m_radioItems = *rows;
        else
            emit failed(error);
    }
    m_currentStreamIndex = -1;
    m_retryTimes = 0;
    m_retryCounter = 0;
    m_updatedFailureRatio = false;
    m_updatedSuccessRatio = false;
    playRadio();
}

// Moves to the next station, e.g. index -1 to 0, and gives false when the list is empty or used
// up. The old player is stopped, shut down and detached before release so it reports nothing more.
// The station title is shown even when no player could be made.
bool RadioPlayback::playRadio() {
    if (m_radioItems.isEmpty())
        return false;
    const qint64 index = m_currentStreamIndex + 1;
    if (index >= m_radioItems.size())
        return false;
    const RadioStation station = m_radioItems[index];
    m_currentStationId = station.id.toLongLong();
    m_currentStreamIndex = index;
    if (RadioPlayer* old = m_radio) {
        old->stopRecording();
        old->pause();
        old->shutdown();
        old->setDelegate(nullptr);
        m_radio = nullptr;
        releasePlayer(old);
    }
    // Letter case as written: "MMS://" goes to the HTTP player, which hands it over.
    RadioPlayer* player = makePlayer(station.streamUrl, station.streamUrl.startsWith("mms"));
    m_radio = player;
    if (player) {
        player->play();
        gVars.setRadioPlayer(player);
        openEvent();
    }
    RadioPanel panel = m_panel;
    panel.titleText = station.title;
    setPanel(panel);
    return true;
}

// A press starts a fresh retry count.
void RadioPlayback::onPlayButtonPressed() {
    m_retryTimes = 0;
    m_retryCounter = 0;
    prepareForPlay();
}

// Acts as a toggle: a playing player is paused; one that was not playing is paused and played
// again, with Connecting shown while retries remain and Network Error after.
void RadioPlayback::prepareForPlay() {
    if (!m_radio)
        return;
    if (m_radio->isShutDown()) {
        // Stopped for good elsewhere (the article screen): the same stream
        // plays again through a new player.
        RadioPlayer* old = m_radio;
        // Same address and mode; if no player can be made, m_radio stays null and nothing plays.
        m_radio = makePlayer(old->url(), old->isMmsPlayer());
        releasePlayer(old);
        if (!m_radio)
            return;
        gVars.setRadioPlayer(m_radio.data());
        openEvent();
    }
    const bool wasPlaying = m_radio->isPlaying();
    m_radio->pause();
    if (!wasPlaying && m_radio) {
        // The same player again (a retry, the button): its usage event began
        // with the player, not here.
        m_radio->play();
        setStatus(m_retryTimes < kMaxRetryTimes ? LocalizedFormat("Connecting")
                                                : LocalizedFormat("Network Error"));
    }
}

void RadioPlayback::onRecordButtonPressed() {
    RadioPanel panel = m_panel;
    panel.recordImage = "btnRadioRecordEnable";
    setPanel(panel);
}

// While counting, each tick post-increments m_retryCounter and retries once the counted value
// reaches kRetrySeconds; with 3, ticks counting 1 and 2 return and the third retries. The retry
// runs before the limit check, so kMaxRetryTimes + 1 retries happen before the count stops and
// Network Error shows.
void RadioPlayback::onRetryTimer() {
    if (m_retryCounter <= 0)
        return;
    const qint64 counted = m_retryCounter++;
    if (counted < kRetrySeconds)
        return;
    prepareForPlay();
    m_retryCounter = 1;
    if (m_retryTimes++ >= kMaxRetryTimes) {
        m_retryTimes = 0;
        m_retryCounter = 0;
        setStatus(LocalizedFormat("Network Error"));
    }
}

// When another player holds the shared slot, or the report comes from a replaced player, that
// player is shut down and the panel is left alone.
void RadioPlayback::radioStateChanged(RadioPlayer* player) {
    if (!player)
        return;
    const bool shared = gVars.radioPlayer() && gVars.radioPlayer() != player;
    if (player != m_radio || shared) {
        // A player that is not the live one ends here.
        player->setDelegate(nullptr);
        player->pause();
        player->shutdown();
        return;
    }
    // The live player claims a free shared slot, which also registers a player made after an MMS
    // hand-over.
    if (!gVars.radioPlayer())
        gVars.setRadioPlayer(player);

    RadioPanel panel = m_panel;
    switch (player->radioState()) {
    // Stopped ends the usage event and frees the shared slot.
    case RadioPlayer::Stopped:
        panel.statusText = LocalizedFormat("Stopped");
        panel.playImage = "btnRadioPlay";
        panel.playEnabled = true;
        panel.recordImage = "btnRadioRecordDisable";
        panel.recordEnabled = false;
        closeEvent();
        gVars.setRadioPlayer(nullptr);
        break;
    // A zero counter halts a pending countdown, but the retry count is kept so repeated failures
    // still add up.
    case RadioPlayer::Connecting:
        panel.statusText = LocalizedFormat("Connecting");
        panel.titleText = "";
        panel.playImage = "btnRadioPause";
        panel.playEnabled = false;
        panel.recordEnabled = false;
        m_retryCounter = 0;
        break;
    // Buffering means the stream was reached, so both retry values reset.
    case RadioPlayer::Buffering:
        panel.statusText = LocalizedFormat("Buffering");
        panel.playImage = "btnRadioPause";
        panel.playEnabled = true;
        panel.recordEnabled = false;
        m_retryCounter = 0;
        m_retryTimes = 0;
        break;
    // Success is recorded once per channel selection; levels are read only when metering turned on
    // without error for at least one channel.
    case RadioPlayer::Playing: {
        panel.statusText = LocalizedFormat("Playing");
        panel.playImage = "btnRadioPause";
        panel.playEnabled = true;
        panel.recordEnabled = true;
        if (!m_updatedSuccessRatio) {
            m_updatedSuccessRatio = true;
            updateFailureRatio(true);
        }
        m_retryCounter = 0;
        m_retryTimes = 0;
        bool error = false;
        const int channels = player->enableLevelMetering(&error);
        if (!error && channels > 0)
            m_levels = player->currentLevelMeterDB(&error);
        break;
    }
    case RadioPlayer::Error: {
        closeEvent();
        gVars.setRadioPlayer(nullptr);
        // The HTTP player reports an MMS stream: it is replaced by an MMS player on the same
        // address and the panel is left unchanged.
        if (player->radioError() == RadioPlayer::IsMmsStream) {
            const QString url = player->url();
            player->setDelegate(nullptr);
            player->shutdown();
            m_radio = nullptr;
            releasePlayer(player);
            RadioPlayer* mms = makePlayer(url, true);
            if (mms) {
                m_radio = mms;
                mms->play();
            }
            return;
        }
        panel.playImage = "btnRadioPlay";
        panel.playEnabled = true;
        panel.recordImage = "btnRadioRecordDisable";
        panel.recordEnabled = false;
        // A countdown starts at 1 unless one is already running, and the failure is recorded once
        // per channel selection.
        if (m_retryTimes <= kMaxRetryTimes) {
            if (m_retryCounter == 0)
                m_retryCounter = 1;
            panel.statusText = LocalizedFormat("Error Retry In %d Secs", kRetrySeconds);
            if (!m_updatedFailureRatio) {
                m_updatedFailureRatio = true;
                updateFailureRatio(false);
            }
        }
        // Codes without a title keep the title shown.
        const QString title = errorTitle(player->radioError());
        if (!title.isEmpty())
            panel.titleText = title;
        break;
    }
    }
    setPanel(panel);
}

// Only the live player's stream title is shown.
void RadioPlayback::radioTitleChanged(RadioPlayer* player) {
    if (player != m_radio)
        return;
    RadioPanel panel = m_panel;
    panel.titleText = formatWithArgs("Now Playing: %@", {player->radioTitle()});
    setPanel(panel);
}

void RadioPlayback::radioMetadataReady(RadioPlayer* player) {
    // The station's name, genre and address are not shown.
    Q_UNUSED(player)
}

// Without a database nothing is recorded; a failed update emits failed.
void RadioPlayback::updateFailureRatio(bool success) {
    if (!gVars.database())
        return;
    QString error;
    if (!RadioLibrary::updateFailureRatio(*gVars.database(), m_currentStationId, success, &error))
        emit failed(error);
}

// Whether the player was playing or buffering is remembered so that only such a player resumes
// afterwards.
void RadioPlayback::beginInterruption() {
    if (!m_radio)
        return;
    m_interruptedWhilePlaying = m_radio->isPlaying() || m_radio->isBuffering();
    if (m_interruptedWhilePlaying)
        m_radio->pause();
}

// Resumes only when the lowest flag bit is set and the player was playing or buffering as the
// interruption began.
void RadioPlayback::endInterruptionWithFlags(unsigned flags) {
    if ((flags & 1u) && m_radio && m_interruptedWhilePlaying)
        m_radio->play();
}

// Only remote-control events count, and play, pause and toggle all act as one toggle.
void RadioPlayback::remoteControlReceived(const RemoteControlEvent& event) {
    if (!m_radio || event.type != RemoteControlEvent::Type::RemoteControl)
        return;
    switch (event.subtype) {
    case RemoteControlEvent::Play:
    case RemoteControlEvent::Pause:
    case RemoteControlEvent::TogglePlayPause:
        if (m_radio->isPlaying() || m_radio->isBuffering())
            m_radio->pause();
        else
            // As the play button: a player stopped for good elsewhere (the
            // article screen) gives way to a new one on the same stream.
            onPlayButtonPressed();
        break;
    default:
        break;
    }
}
