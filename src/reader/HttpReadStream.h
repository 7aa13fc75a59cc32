#pragma once

#include "reader/HttpAudioReader.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

// The network half of HttpAudioReader: lives on the reader's thread, owns the
// QNetworkAccessManager and the reply, writes the body to a temporary file
// beside the cache file as it arrives, turns that file into the cache file at
// the end (or removes it) and posts every event to the reader.
class HttpReadStream : public QObject {
    Q_OBJECT
public:
    HttpReadStream(QString address, QString cachePath, qint64 maximumLength,
                   std::shared_ptr<HttpAudioReader::Shared> shared);
    ~HttpReadStream() override;

    // On the reader's thread: sends the request.
    void open();
    // On the reader's thread: aborts the request and ends the thread's loop.
    void close();

private:
    void onRedirected(const QUrl& target);
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    bool openBodyFile();
    bool keepAsCacheFile(int status, qint64 expected);
    void fail(HttpAudioReader::Failure failure);
    void dropReply();
    int statusCode() const;
    qint64 contentLength() const;

    QString m_address;
    QString m_cachePath;
    qint64 m_maximumLength;
    std::shared_ptr<HttpAudioReader::Shared> m_shared;
    QNetworkAccessManager* m_network = nullptr; // a child
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTemporaryFile> m_body;
    qint64 m_written = 0;
    qint64 m_limit = 0;      // the most this body may bring
    bool m_accepted = false; // a 2xx reply's headers were taken
    bool m_done = false;
};
