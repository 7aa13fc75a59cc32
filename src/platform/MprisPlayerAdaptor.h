/*
 * Declares the bus-facing player interface. The Q_PROPERTY names are the property names clients
 * see, and the capitalised slots and the Seeked signal are its methods and signal. Being built
 * with the service as its parent, the adaptor is exported with the service's object.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class MprisService;

// org.mpris.MediaPlayer2.Player: each control becomes a RemoteControlEvent
// subtype (Play 100, Pause 101, Stop 102, PlayPause 103,
// Next 104, Previous 105) for the screen to interpret. The track, its
// position and seeks are the service's; opening addresses does nothing.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanControl READ canControl)
    Q_PROPERTY(bool CanSeek READ canSeek)
public:
    explicit MprisPlayerAdaptor(MprisService* service);

    QString playbackStatus() const;
    // Rate, MinimumRate and MaximumRate all read rate(), fixed at 1.0, so clients are offered a
    // single speed; Volume is also fixed at 1.0.
    double rate() const { return 1.0; }
    double volume() const { return 1.0; }
    QVariantMap metadata() const;
    qlonglong position() const;
    // Control is always claimed, while the other capabilities come from the service.
    bool canControl() const { return true; }
    bool canPlay() const;
    bool canPause() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canSeek() const;

public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString&) {}

signals:
    // Emitted only when the service emits seeked.
    void Seeked(qlonglong position);

private:
    // The service is also the adaptor's QObject parent, which deletes the adaptor along with
    // itself.
    MprisService* m_service;
};
