/*
 * Implements ArticlePlayer for tests: each call is logged, tagged with the player's creation
 * number, into a Log that several players and the test share. Fields that the test sets decide
 * what the queries and insertPause answer. The report methods call back only while the receiver
 * given to setCallbacks is alive, which a QPointer tracks. isPlaying also counts the wish to play,
 * so with buffering set, start leaves it not yet playing but still "playing" to callers.
 */
#pragma once

#include "reader/ArticlePlayer.h"

#include <QPointer>
#include <QStringList>
#include <memory>

// A player at the seam: records what it is asked and reports what the test
// makes it report, only while its receiver exists (as the real one does).
class FakeArticlePlayer : public ArticlePlayer {
public:
    struct Log {
        QStringList calls; // "1 start", "1 seek 10.0", "2 stop": player number, call
        int created = 0;
        int deleted = 0;
    };

    FakeArticlePlayer(std::shared_ptr<Log> log, float length, bool cached)
        : number(++log->created), duration(length), local(cached), m_log(std::move(log)) {}
    ~FakeArticlePlayer() override { ++m_log->deleted; }

    void setCallbacks(QObject* receiver, Callbacks callbacks) override {
        m_receiver = receiver;
        m_callbacks = std::move(callbacks);
    }
    void start() override {
        record("start");
        // With buffering set only wanted becomes true, and isPlaying still reports true.
        playing = !buffering;
        wanted = true;
    }
    void pause() override {
        record("pause");
        playing = false;
        wanted = false;
    }
    void stop() override {
        record("stop");
        playing = false;
        wanted = false;
    }
    bool isPlaying() const override { return playing || wanted; }
    bool isLocalPlayer() const override { return local; }
    float getDruation() override { return duration; }
    float getCurrentTime() override { return position; }
    void seekToTime(double seconds) override {
        // One decimal: seekToTime(10) logs "seek 10.0".
        record(QString("seek %1").arg(seconds, 0, 'f', 1));
        position = float(seconds);
    }
    qint64 insertPause(qint64 section, float currentTime) override {
        record(QString("insertPause %1 %2").arg(section).arg(currentTime, 0, 'f', 1));
        // Returns pauseAnswer whatever the section or time.
        return pauseAnswer;
    }

    // Reports, as the real player sends them.
    void reportTime(float seconds) {
        position = seconds;
        if (m_receiver && m_callbacks.updateTime)
            m_callbacks.updateTime(seconds);
    }
    void reportDownload(float fraction) {
        if (m_receiver && m_callbacks.updateDownload)
            m_callbacks.updateDownload(fraction);
    }
    void reportEnd() {
        // Both flags are cleared before the callback, so a receiver asking isPlaying inside it
        // sees false.
        playing = wanted = false;
        if (m_receiver && m_callbacks.didFinishPlaying)
            m_callbacks.didFinishPlaying();
    }
    void reportFailure() {
        playing = wanted = false;
        if (m_receiver && m_callbacks.didFail)
            m_callbacks.didFail();
    }
    void reportResume() {
        if (m_receiver && m_callbacks.didResume)
            m_callbacks.didResume();
    }

    const int number;
    float duration;
    bool local;
    float position = 0;
    bool buffering = false; // start() does not play at once
    bool playing = false;
    bool wanted = false;
    // 0 means no pause is granted.
    qint64 pauseAnswer = 0;

private:
    void record(const QString& what) { m_log->calls << QString("%1 %2").arg(number).arg(what); }

    std::shared_ptr<Log> m_log;
    // Becomes null when the receiver is destroyed, which silences every report.
    QPointer<QObject> m_receiver;
    Callbacks m_callbacks;
};
