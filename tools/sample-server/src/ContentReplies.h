#pragma once

#include "SampleContent.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Builds the JSON answers of the list requests and services from the sample
// content. Every scalar is a JSON string (ids and sizes too), as the maker's
// server sends them. Addresses start with `site` (e.g. "http://127.0.0.1:8765"),
// so two sites each hand out their own addresses. Dates are "yyyy-MM-dd
// HH:mm:ss" in GMT, counted back from `now`, so the newest items stay recent.
class ContentReplies {
public:
    ContentReplies(const SampleContent& content, QString mediaDir, QString site, QDateTime now);

    // channels.php without a publisher: every publisher, radio and share included.
    QJsonArray publishers() const;
    // channels.php?publisher=: the publisher's channels (the radio groups for
    // "RADIO"); empty for an unknown publisher.
    QJsonArray channels(const QString& publisher) const;
    // channels.php?publisher=&channel=: {"title","link","items"}.
    QJsonObject channelItems(int channelId) const;
    // search.php: the newest items of all news publishers without a keyword;
    // with one, the items whose title or text holds it (any letter case),
    // of one publisher (id or short name) when given.
    QJsonObject search(const QString& keyword, const QString& publisher) const;
    // stations.php: every radio stream.
    QJsonArray stations() const;
    // feeds.php?format=raw: the subtitle document, one line per paragraph.
    QJsonObject subtitles(const SampleArticle& article, const QString& language) const;
    // registerDevice.php: "success" and the feature-word parts.
    QJsonObject registration(const QString& language, const QString& bundleId) const;
    // queryTranslation.php: {"success":"true","translation":{...}} or "false".
    QJsonObject translation(const QString& word, const QString& language) const;

    QJsonObject item(const SampleArticle& article, int channelId) const;
    QString pubDate(const SampleArticle& article) const;
    QString site() const { return m_site; }
    // Path of a generated media file ("media/2024/<guid>.mp3" ...) in the media folder.
    QString mediaPath(const QString& relative) const;

private:
    QString fill(QString text) const; // "{site}" -> the site
    QString fileSize(const QString& relative) const;

    const SampleContent& m_content;
    QString m_mediaDir;
    QString m_site;
    QDateTime m_now;
};

// Folder of the recordings, pictures and videos of the articles, under the
// site and under the media folder.
inline constexpr char kArticleMediaFolder[] = "media/2024";
