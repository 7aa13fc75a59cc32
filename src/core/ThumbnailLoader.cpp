#include "core/ThumbnailLoader.h"

#include "core/ImageCrop.h"
#include "core/PictureClient.h"
#include "platform/Clock.h"
#include "platform/Images.h"
#include "platform/Timer.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Every list draws its rows at most this high (52 or 60).
const QSizeF kThumbnailSize(60, 60);

double screenPixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, pictures are scaled for a ratio of 1.
    return screen ? screen->devicePixelRatio() : 1.0;
}
} // namespace

ThumbnailLoader::Source ThumbnailLoader::sourceOf(const QString& address,
                                                  const QString& defaultImage) {
    if (address.startsWith("http://"))
        return Source::Fetch;
    if (!address.isEmpty() && Images::exists(address))
        return Source::Resource;
    if (!defaultImage.isEmpty() && Images::exists(defaultImage))
        return Source::Default;
    return Source::None;
}

ThumbnailLoader::ThumbnailLoader(Clock& clock, PictureClient& pictures, QObject* parent)
    : QObject(parent), m_clock(clock), m_pictures(pictures), m_pixelRatio(screenPixelRatio()),
      m_fadeTimer(new Timer(clock, this)) {
    // At 40 ms, the 500 ms fade takes about 12 redraws.
    m_fadeTimer->setInterval(40);
    connect(m_fadeTimer, &Timer::timeout, this, &ThumbnailLoader::fadeTick);
}

ThumbnailLoader::~ThumbnailLoader() = default;

void ThumbnailLoader::fadeTick() {
    const qint64 now = m_clock.currentMSecsSinceEpoch();
    bool fading = false;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->fadeStart < 0)
            continue;
        // A finished entry is still emitted once after its reset, so its row is redrawn at full
        // opacity.
        if (now - it->fadeStart >= kFadeMs)
            it->fadeStart = -1;
        else
            fading = true;
        emit thumbnailChanged(it.key());
    }
    if (!fading)
        m_fadeTimer->stop();
}

QImage ThumbnailLoader::shown(const QImage& picture) const {
    return ImageCrop::drawn(picture, kThumbnailSize, m_pixelRatio);
}

QImage ThumbnailLoader::resourceImage(const QString& name) const {
    const QString path = Images::filePath(name);
    // A missing resource gives a null image, which thumbnail caches too, so it is not looked up
    // again.
    return path.isEmpty() ? QImage() : shown(QImage(path));
}

ThumbnailLoader::Thumbnail ThumbnailLoader::thumbnail(const QString& address,
                                                      const QString& defaultImage) {
    auto defaultThumbnail = [&]() -> Thumbnail {
        if (defaultImage.isEmpty())
            return {};
        auto it = m_resources.find(defaultImage);
        if (it == m_resources.end())
            it = m_resources.insert(defaultImage, resourceImage(defaultImage));
        return {*it, 1.0};
    };
    switch (sourceOf(address, defaultImage)) {
    case Source::Resource: {
        auto it = m_resources.find(address);
        if (it == m_resources.end())
            it = m_resources.insert(address, resourceImage(address));
        return {*it, 1.0};
    }
    case Source::Default:
        return defaultThumbnail();
    case Source::None:
        return {};
    case Source::Fetch:
        break;
    }
    // operator[] creates the entry on an address's first use.
    Entry& entry = m_entries[address];
    const qint64 now = m_clock.currentMSecsSinceEpoch();
    // A request is made only while no picture is held and either none was made or kRetryMs has
    // passed. Asked at 0 s, a row drawn at 9 s asks nothing; one drawn at 10 s asks again.
    if (entry.image.isNull() && (entry.requestedAt < 0 || now - entry.requestedAt >= kRetryMs)) {
        entry.requestedAt = now;
        const QImage cached = m_pictures.rssLoadImage(
            address, QString(), this, [this, address](const QImage&, const QString& fileName) {
                onCompleteLoadImageFile(address, fileName);
            });
        // A picture already in the client's cache comes back at once and skips the fade.
        if (!cached.isNull())
            entry.image = shown(cached); // shown at once, no fade
    }
    if (entry.image.isNull())
        return defaultThumbnail();
    double opacity = 1.0;
    if (entry.fadeStart >= 0) {
        const qint64 elapsed = m_clock.currentMSecsSinceEpoch() - entry.fadeStart;
        // For example, 250 ms into the fade gives 250 / 500 = 0.5.
        opacity = qBound(0.0, double(elapsed) / double(kFadeMs), 1.0);
    }
    return {entry.image, opacity};
}

void ThumbnailLoader::onCompleteLoadImageFile(const QString& address, const QString& fileName) {
    // A picture of another address (a name that is not part of it) is not ours.
    if (fileName.isEmpty() || !address.contains(fileName))
        return;
    const QImage image = m_pictures.loadImage(address);
    if (image.isNull())
        return;
    Entry& entry = m_entries[address];
    // Only a first arrival fades in; a replacement picture is shown at full opacity at once.
    const bool firstTime = entry.image.isNull();
    entry.image = shown(image);
    entry.fadeStart = firstTime ? m_clock.currentMSecsSinceEpoch() : -1;
    if (firstTime && !m_fadeTimer->isActive())
        m_fadeTimer->start();
    emit thumbnailChanged(address);
}

bool ThumbnailLoader::isFading() const {
    const qint64 now = m_clock.currentMSecsSinceEpoch();
    for (const Entry& entry : m_entries)
        if (entry.fadeStart >= 0 && now - entry.fadeStart < kFadeMs)
            return true;
    return false;
}
