#pragma once

#include "core/RSSClient.h"

class ContentServices;
class QObject;

// Pictures by address, kept in the cache folder under their address's last
// component. Picture downloads do not count as content requests.
class PictureClient {
public:
    explicit PictureClient(ContentServices& services) : m_services(services) {}

    QImage loadImage(const QString& address) const;
    // The cached picture, or (after starting its download) the default
    // picture by name, or a null picture. The completion gets the picture and
    // its file name once it is stored; a failed download reports nothing.
    QImage rssLoadImage(const QString& address, const QString& defaultImage, QObject* receiver,
                        RSSClient::ImageCompletion onComplete);

private:
    ContentServices& m_services;
};
