#pragma once

#include "core/library/RadioLibrary.h"
#include "platform/RemoteControlEvent.h"
#include "radio/RadioPlayer.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class GlobalVariables;
class Timer;

// What the radio screen shows of the playback: its two texts and its two buttons.
struct RadioPanel {
    QString statusText;
    QString titleText;
    QString playImage = "btnRadioPlay";
    bool playEnabled = false;
    QString recordImage = "btnRadioRecordDisable";
    bool recordEnabled = false;
    bool operator==(const RadioPanel&) const = default;
};

// The radio screen's playback, without pixels: plays the chosen group's most
// reliable stream, follows its player's states with texts and buttons,
// counts down 30 seconds and retries after an error, moves the stream's
// failure ratio once per selection each way, publishes the player as the
// shared radioPlayer and answers interruptions and remote controls. The
// retry timer runs on the platform clock. Main thread only.
class RadioPlayback : public QObject, public RadioPlayerDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kRetrySeconds = 30;
    static constexpr qint64 kMaxRetryTimes = 5;
    static constexpr const char* kPlayEvent = "PlayRadio";

    // Makes a kit player for `url`, the MMS player when `mms`; none when the
    // kit cannot take the address. The default is the FFmpeg kit with the
    // platform's sound output.
    using PlayerFactory = std::function<RadioPlayer*(const QString& url, bool mms)>;

    explicit RadioPlayback(GlobalVariables& gVars, QObject* parent = nullptr);
    ~RadioPlayback() override;

    void setPlayerFactory(PlayerFactory factory) { m_makePlayer = std::move(factory); }
    // The usage event of each new player: it begins when the player is made
    // (not on a retry, the play button, a remote control, the end of an
    // interruption or the MMS reopening) and ends on its stopped or error
    // state. Empty functions report nothing.
    std::function<void(const QString&)> beginEvent;
    std::function<void(const QString&)> endEvent;

    // Starts the repeating one-second retry timer; the panel says "Radio Ready".
    void start();

    // A tap on a station group: its live streams, lowest ratio first, and the first played.
    void selectChannel(qint64 channelId);
    bool playRadio();
    void onPlayButtonPressed();
    void prepareForPlay();
    void onRecordButtonPressed();
    void onRetryTimer();

    void radioStateChanged(RadioPlayer* player) override;
    void radioTitleChanged(RadioPlayer* player) override;
    void radioMetadataReady(RadioPlayer* player) override;

    void beginInterruption();
    void endInterruptionWithFlags(unsigned flags);
    void remoteControlReceived(const RemoteControlEvent& event);

    const RadioPanel& panel() const { return m_panel; }
    RadioPlayer* radio() const { return m_radio; }
    const QList<RadioStation>& radioItems() const { return m_radioItems; }
    qint64 currentStreamIndex() const { return m_currentStreamIndex; }
    qint64 currentStationId() const { return m_currentStationId; }
    qint64 retryTimes() const { return m_retryTimes; }
    qint64 retryCounter() const { return m_retryCounter; }
    bool isEventOpen() const { return m_eventOpen; }
    const QVector<RadioPlayer::Level>& levels() const { return m_levels; }

signals:
    void panelChanged();
    // A database statement failed; the text says which.
    void failed(const QString& reason);

private:
    RadioPlayer* makePlayer(const QString& url, bool mms);
    void releasePlayer(RadioPlayer* player);
    void updateFailureRatio(bool success);
    void openEvent();
    void closeEvent();
    void setPanel(const RadioPanel& panel);
    void setStatus(const QString& text);

    GlobalVariables& gVars;
    PlayerFactory m_makePlayer;
    QPointer<RadioPlayer> m_radio;
    QList<RadioStation> m_radioItems;
    qint64 m_currentStreamIndex = -1;
    qint64 m_currentStationId = -1;
    qint64 m_retryTimes = 0;
    qint64 m_retryCounter = 0;
    std::unique_ptr<Timer> m_retryTimer;
    bool m_updatedSuccessRatio = false;
    bool m_updatedFailureRatio = false;
    bool m_interruptedWhilePlaying = false;
    bool m_eventOpen = false;
    QVector<RadioPlayer::Level> m_levels;
    RadioPanel m_panel;
};
