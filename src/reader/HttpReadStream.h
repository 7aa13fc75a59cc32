#pragma once

#include "reader/HttpAudioReader.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The network half of HttpAudioReader: lives on the reader's thread, owns the
// QNetworkAccessManager and the reply, appends the body to the shared buffer,
// writes the cache file at the end and posts every event to the reader.
class HttpReadStream : public QObject {
    Q_OBJECT
public:
    HttpReadStream(QString address, QString cachePath,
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
    void fail(HttpAudioReader::Failure failure);
    void dropReply();
    int statusCode() const;
    qint64 contentLength() const;

    QString m_address;
    QString m_cachePath;
    std::shared_ptr<HttpAudioReader::Shared> m_shared;
    QNetworkAccessManager* m_network = nullptr; // a child
    QPointer<QNetworkReply> m_reply;
    bool m_accepted = false; // a 2xx reply's headers were taken
    bool m_done = false;
};
