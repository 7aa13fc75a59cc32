/*
 * Serves pictures from the cache folder and fetches missing ones. A cached picture is answered at
 * once, with no completion. Otherwise a detached download starts, and the default picture stands
 * in until the completion delivers the decoded picture.
 */
#include "core/PictureClient.h"

#include "core/ClientDelegate.h"
#include "core/ContentNetwork.h"
#include "core/ContentServices.h"
#include "core/HttpOperation.h"
#include "platform/Images.h"

#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

QImage PictureClient::loadImage(const QString& address) const {
    const QString name = RSSClient::cacheNameOf(address);
    // A name that CacheFiles rejects is never read from disk.
    if (!RSSClient::isSafeCacheName(name))
        return {};
    return QImage(m_services.cacheFolder() + name);
}

QImage PictureClient::rssLoadImage(const QString& address, const QString& defaultImage,
                                   QObject* receiver, RSSClient::ImageCompletion onComplete) {
    const QImage cached = loadImage(address);
    if (!cached.isNull())
        return cached;
    if (address.isEmpty())
        return {};
    ContentNetwork& network = m_services.network();
    HttpOperation* op = network.makeOperation(QNetworkRequest(QUrl(address)));
    op->setAcceptableContentTypes(RSSClient::imageContentTypes());
    const QString name = RSSClient::cacheNameOf(address);
    const QString path = m_services.cacheFolder() + name;
    const ClientDelegate<const QImage&, const QString&> delegate(receiver, std::move(onComplete));
    op->onSuccess = [delegate, name, path](HttpOperation& done) {
        const QImage image = QImage::fromData(done.body());
        // A body that does not decode as a picture reports nothing.
        if (image.isNull())
            return;
        if (RSSClient::isSafeCacheName(name)) {
            QSaveFile file(path);
            // A name containing ".png" anywhere is stored as PNG; any other is stored as JPEG at
            // quality 70. QSaveFile commits only after a successful save, so a failed write leaves
            // any earlier file as it was.
            const bool png = name.contains(".png", Qt::CaseInsensitive);
            if (file.open(QIODevice::WriteOnly) &&
                image.save(&file, png ? "PNG" : "JPEG", png ? -1 : 70))
                file.commit();
        }
        // Reported even when storing failed or the name was rejected.
        delegate(image, name);
    };
    network.startDetached(op);
    return defaultImage.isEmpty() ? QImage() : QImage(Images::filePath(defaultImage));
}
