#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The sample content of a content folder, read once: publishers, channels
// (radio station groups among them), articles, radio streams, the small
// dictionary and the site's own settings. Every list keeps the order of its
// file. Malformed entries are skipped, never fatal.
struct SamplePublisher {
    int id = 0;
    QString name;
    QString shortName;
    QString description;
};

struct SampleChannel {
    int id = 0;
    QString publisher; // short name
    QString title;
    QString description;
    QString link; // may hold "{site}"
};

struct SampleArticle {
    QString guid;
    QList<int> channels; // the first one is the article's home channel
    int ageMinutes = 0;  // publication time, counted back from "now"
    QString title;
    QStringList paragraphs;
    QMap<QString, QStringList> translations; // language code -> paragraphs
    bool video = false;
    bool plainAudioName = false; // recording address without the "_" suffix
};

struct SampleStation {
    int id = 0;
    int channel = 0;
    QString title;
    QString streamUrl; // may hold "{site}"
    QString category;
    QString location;
    QString encode;
    QString audioChannel;
    int bitRate = 0;
    int failureRatio = 0;
};

struct SampleWord {
    QString word;
    QString phonetic;
    QMap<QString, QString> translations; // language code -> text
};

struct SampleSiteSettings {
    quint16 featureConstant16 = 0;
    quint32 featureConstant32 = 0;
    quint16 featureWord = 0;
    quint32 featureWord2 = 0;
    QString archivePassword;
    QJsonObject registerReply; // extra keys sent with every registration reply
};

class SampleContent {
public:
    // Reads `dir`; what cannot be read stays empty.
    explicit SampleContent(const QString& dir);

    QString dir() const { return m_dir; }
    const QList<SamplePublisher>& publishers() const { return m_publishers; }
    const QList<SampleChannel>& channels() const { return m_channels; }
    const QList<SampleArticle>& articles() const { return m_articles; }
    const QList<SampleStation>& stations() const { return m_stations; }
    const QList<SampleWord>& words() const { return m_words; }
    const SampleSiteSettings& site() const { return m_site; }

    // Publisher by id ("1") or short name in any letter case ("voase").
    const SamplePublisher* publisher(const QString& idOrShortName) const;
    const SamplePublisher* publisherById(int id) const;
    const SampleChannel* channel(int id) const;
    const SampleArticle* article(const QString& guid) const;
    const SampleWord* word(const QString& word) const; // any letter case
    // Articles of a channel, newest first.
    QList<const SampleArticle*> articlesOfChannel(int channelId) const;
    // Articles of all news publishers (ids below 900), newest first.
    QList<const SampleArticle*> newsArticles() const;
    int publisherIdOfArticle(const SampleArticle& article) const;

    // A file name that the content may use for a guid or a stream: letters,
    // digits, "-" and "." only, not starting with ".".
    static bool isSafeName(const QString& name);

private:
    QString m_dir;
    QList<SamplePublisher> m_publishers;
    QList<SampleChannel> m_channels;
    QList<SampleArticle> m_articles;
    QList<SampleStation> m_stations;
    QList<SampleWord> m_words;
    SampleSiteSettings m_site;
};
