/*
 * Serves the article web view's local scheme. The current page is held in memory under its file
 * name, and other files come from the cache or resources folder. Each request is checked for
 * method, scheme, host and path shape, and every path segment must pass the safe-name test before
 * any file is opened.
 */
#include "reader/ArticleSchemeHandler.h"

#include "core/CacheFiles.h"
#include "reader/ArticleSchemes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

ArticleSchemeHandler::ArticleSchemeHandler(QString cachesPath, QString resourcesPath,
                                           QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_cachesPath(std::move(cachesPath)),
      m_resourcesPath(std::move(resourcesPath)) {}

void ArticleSchemeHandler::setPage(const QString& fileName, const QByteArray& html) {
    m_pageName = fileName;
    m_page = html;
}

void ArticleSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET" || url.scheme() != ArticleSchemes::kLocalScheme ||
        url.host() != ArticleSchemes::kLocalHost) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    // Example: "/cache/x.html" splits into "", "cache" and "x.html". Fewer than three parts, or a
    // path not starting with "/", is not served.
    QStringList segments = url.path(QUrl::FullyDecoded).split('/');
    if (segments.size() < 3 || !segments[0].isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    segments.removeFirst();
    const QString folder = segments.takeFirst();
    for (const QString& segment : segments) {
        if (!CacheFiles::isSafeName(segment)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
    }
    // A cache request names exactly one file; resource paths may run through subfolders.
    if (folder == "cache" && segments.size() == 1) {
        if (!m_pageName.isEmpty() && segments[0] == m_pageName) {
            // The buffer is parented to the job, so it lives as long as the job reads it and is
            // freed with it.
            auto* buffer = new QBuffer(job);
            buffer->setData(m_page);
            buffer->open(QIODevice::ReadOnly);
            job->reply("text/html;charset=UTF-8", buffer);
            return;
        }
        // The page's script and style sit beside it, like its pictures.
        if (!replyWithFile(job, m_cachesPath, segments[0]) &&
            !replyWithFile(job, m_resourcesPath, segments[0]))
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (folder == "resources") {
        if (!replyWithFile(job, m_resourcesPath, segments.join('/')))
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

bool ArticleSchemeHandler::replyWithFile(QWebEngineUrlRequestJob* job, const QString& root,
                                         const QString& relativePath) const {
    const QString rootPath = QFileInfo(root).canonicalFilePath();
    const QFileInfo info(QDir(root).filePath(relativePath));
    const QString path = info.canonicalFilePath();
    // canonical paths resolve links, so a link out of the folder is refused too
    if (rootPath.isEmpty() || path.isEmpty() || !info.isFile() || !path.startsWith(rootPath + '/'))
        return false;
    // The file is parented to the job, which reads it after this returns and frees it with itself.
    auto* file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return false;
    }
    // The type is picked by extension alone; file contents are not inspected.
    const QString mime =
        QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    job->reply(mime.toUtf8(), file);
    return true;
}
