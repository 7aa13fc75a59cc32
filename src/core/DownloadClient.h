#pragma once

#include "core/RSSClient.h"

#include <QHash>
#include <memory>

class ContentServices;
class HttpOperation;
class QObject;

// Downloads of files into the cache folder (or a full path): an article's
// page, picture and recording on the media queue (at most kMediaConcurrency
// at once), single files and pages at once. A reply that is an error page
// is never stored. See RSSClient for the callbacks' rules.
class DownloadClient {
public:
    explicit DownloadClient(ContentServices& services) : m_services(services) {}

    void downloadMedia(const QList<MediaDownloadEntry>& entries, QObject* receiver,
                       RSSClient::MediaProgress onProgress);
    void stopMediaDownloadQueue();
    // A prepared download of one media file ("html", "jpg" or "mp3") into the
    // cache folder, not started: the caller queues it.
    HttpOperation* downloadFile(const QString& address, const QString& fileToSave,
                                const QString& guid, const QString& fileType, QObject* receiver,
                                RSSClient::MediaProgress onProgress);
    // A file (archive, word sound) to a full path or a cache file name; starts
    // at once. The completion gets the stored path. Without a responding
    // completion nothing is stored.
    void downloadFile(const QString& address, const QString& saveToFile, QObject* receiver,
                      RSSClient::FileCompletion onComplete, RSSClient::FileProgress onProgress);
    // A page into the cache folder; with readFromCache a cached copy is
    // handed back at once, before this returns, and nothing is requested.
    // An article page (`guid`.html) is stored with the language its address
    // asks for (PageLanguage).
    void downloadFile(const QString& address, const QString& saveToFile, const QString& guid,
                      const QString& accept, bool readFromCache, QObject* receiver,
                      RSSClient::PageCompletion onComplete);

    // Whether the cache holds the file an address (or else `file`) names.
    bool isFileExist(const QString& address, const QString& file) const;
    // Whether a file download of `address` (the overload above taking a
    // completion and a progress) is under way: a second one would write
    // into the same file.
    bool isDownloading(const QString& address) const { return m_active->contains(address); }

private:
    ContentServices& m_services;
    // The addresses of file downloads under way, with their count; shared
    // with the downloads' callbacks, which may outlive this client.
    std::shared_ptr<QHash<QString, int>> m_active = std::make_shared<QHash<QString, int>>();
};
