#pragma once

#include "core/LiveRadioPlayer.h"

#include <QPointer>
#include <QString>
#include <QVector>

class RadioPlayer;

// What a radio player reports to. Every call arrives on the main thread,
// never from inside a call made on the player (play() reports later).
class RadioPlayerDelegate {
public:
    virtual ~RadioPlayerDelegate() = default;
    virtual void radioStateChanged(RadioPlayer* player) = 0;
    virtual void radioTitleChanged(RadioPlayer* player) = 0;
    virtual void radioMetadataReady(RadioPlayer* player) = 0;
};

// One live stream player of the radio kit. The HTTP/ICY player and the MMS
// player share this interface; tests put a scripted player in its place.
// The delegate is any QObject that also implements RadioPlayerDelegate; the
// player stops reporting once it is gone. Main thread only.
class RadioPlayer : public LiveRadioPlayer {
    Q_OBJECT
public:
    enum State { Stopped = 0, Connecting = 1, Buffering = 2, Playing = 3, Error = 4 };
    // Error codes; 2 says the address turned out to be an MMS stream.
    enum ErrorCode {
        NoError = 0,
        PlaylistParse = 1,
        IsMmsStream = 2,
        FileStreamGetProperty = 3,
        FileStreamOpen = 4,
        AudioQueueCreate = 5,
        AudioBuffersCreate = 6,
        AudioQueueEnqueue = 7,
        AudioQueueStart = 8,
        AudioDecoding = 9,
        HostNotReachable = 10,
        StreamEnded = 11,
        UnsupportedFormat = 12,
    };

    explicit RadioPlayer(const QString& url, QObject* parent = nullptr);

    // Connects (again) and plays; no effect once shut down.
    virtual void play() = 0;
    // Live radio cannot wait: pausing leaves the stream (state Stopped).
    void pause() override = 0;
    // Ends the player for good; never waits for the network.
    void shutdown() override = 0;
    void stopRecording() override {}
    void setDelegate(QObject* delegate) override { m_delegate = delegate; }
    QObject* delegate() const { return m_delegate; }

    virtual bool isShutDown() const = 0;
    // The MMS player (as opposed to the HTTP/ICY one).
    virtual bool isMmsPlayer() const = 0;
    // Shuts the player down and deletes it later: never inside its own
    // report, and never while its connection could still make the
    // destructor wait.
    virtual void releaseLater();
    bool isPlaying() const { return m_state == Playing; }
    bool isBuffering() const { return m_state == Buffering; }
    State radioState() const { return m_state; }
    ErrorCode radioError() const { return m_error; }
    // The address played; a playlist entry that names an MMS stream replaces it.
    QString url() const { return m_url; }
    QString radioTitle() const { return m_title; }
    QString radioName() const { return m_name; }
    QString radioGenre() const { return m_genre; }
    QString radioUrl() const { return m_radioUrl; }

    // Level metering: answers the number of channels (0 with `error` set when
    // nothing is metered yet); each reading is the average and peak power in dB.
    struct Level {
        float average = -160.f;
        float peak = -160.f;
    };
    virtual int enableLevelMetering(bool* error) = 0;
    virtual QVector<Level> currentLevelMeterDB(bool* error) const = 0;

signals:
    // Shut down, by whoever did it (the delegate may already be cleared).
    void shutDown();

protected:
    // Each setter reports to the delegate when the value changes.
    void setState(State state, ErrorCode error = NoError);
    void setTitle(const QString& title);
    void setMetadata(const QString& name, const QString& genre, const QString& radioUrl);
    void setUrl(const QString& url) { m_url = url; }

private:
    RadioPlayerDelegate* target() const;

    QPointer<QObject> m_delegate;
    QString m_url;
    State m_state = Stopped;
    ErrorCode m_error = NoError;
    QString m_title, m_name, m_genre, m_radioUrl;
};
