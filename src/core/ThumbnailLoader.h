#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

class Clock;
class PictureClient;
class Timer;

// The square thumbnails of the list rows. An address that begins with
// "http://" is fetched through the picture client's cache; a picture
// still missing kRetryMs after it was asked for is asked again when its row
// is drawn (the client reports no failure), which also picks up a picture
// that another list cached meanwhile. Any other text
// names an image resource. While a picture is on its way the row
// shows its default image (or nothing); once it has arrived it fades in over
// half a second. Main thread only.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFadeMs = 500;
    static constexpr qint64 kRetryMs = 10000;

    enum class Source { Fetch, Resource, Default, None };
    // Where the thumbnail of `address` comes from, without looking at files
    // other than the resources.
    static Source sourceOf(const QString& address, const QString& defaultImage);

    // `pictures` must outlive the loader.
    ThumbnailLoader(Clock& clock, PictureClient& pictures, QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    struct Thumbnail {
        QImage image;         // already cropped and scaled to the cell; null: show nothing
        double opacity = 1.0; // below 1 while fading in
    };
    // The thumbnail to draw now; starts the fetch on first use.
    Thumbnail thumbnail(const QString& address, const QString& defaultImage);
    // The content client's answer for a fetched picture.
    void onCompleteLoadImageFile(const QString& address, const QString& fileName);

    bool isFading() const;

signals:
    // A picture arrived, or a fade goes on: rows showing it must be drawn again.
    void thumbnailChanged(const QString& address);

private:
    struct Entry {
        QImage image;
        qint64 fadeStart = -1;   // -1: no fade
        qint64 requestedAt = -1; // the clock's time of the last request; -1: none
    };
    // The picture as the rows draw it: cropped and scaled to the cell's
    // pixels on the screen, so a list holds no picture at its full size.
    QImage shown(const QImage& picture) const;
    QImage resourceImage(const QString& name) const;
    void fadeTick();

    Clock& m_clock;
    PictureClient& m_pictures;
    double m_pixelRatio;
    QHash<QString, Entry> m_entries;
    QHash<QString, QImage> m_resources;
    Timer* m_fadeTimer;
};
