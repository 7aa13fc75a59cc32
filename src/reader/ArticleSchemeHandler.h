#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

// Serves the "qlcache" scheme (see ArticleSchemes): the filled article page
// from memory, cached files from the cache folder and resources from the
// bundle folder. A plain name beside the page that is not in the cache comes
// from the bundle, so that a page finds "articlePage.js" and "articlePage.css"
// by relative address. A name that could leave its folder, a link out of it or a
// missing file answers "not found"; any other scheme is refused. Runs on the
// main thread.
class ArticleSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    ArticleSchemeHandler(QString cachesPath, QString resourcesPath, QObject* parent = nullptr);

    // The page served at cache/<fileName> in place of any file of that name.
    void setPage(const QString& fileName, const QByteArray& html);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    // Answers whether the file was there to reply with.
    bool replyWithFile(QWebEngineUrlRequestJob* job, const QString& root,
                       const QString& relativePath) const;

    QString m_cachesPath;
    QString m_resourcesPath;
    QString m_pageName;
    QByteArray m_page;
};
