/*
 * Loads a content folder's JSON files into in-memory lists once and answers lookups over them. The
 * constructor reads publishers, channels, articles, stations, dictionary words and site settings
 * in that order. The order matters because a later kind is kept only when it refers to one already
 * loaded: a channel must name a loaded publisher, and an article's first channel and a station's
 * channel must be loaded channels. Lookups are linear scans that return pointers into the member
 * lists, or null when nothing matches. The article list methods sort such pointers by age.
 */
#include "SampleContent.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

namespace {

// A file that cannot be opened gives a null document, whose array() and object() are empty, so the
// caller's loop reads nothing.
QJsonDocument readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

QStringList stringList(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        if (item.isString())
            list.append(item.toString());
    return list;
}

// Missing or wrongly typed keys fall back to empty or zero values; the constructor decides whether
// the article is kept.
SampleArticle readArticle(const QJsonObject& object) {
    SampleArticle article;
    article.guid = object.value("guid").toString();
    // toInt gives 0 for a non-number, so such entries are dropped along with non-positive ids, and
    // the first remaining id becomes the home channel.
    for (const QJsonValue& channel : object.value("channels").toArray())
        if (channel.toInt() > 0)
            article.channels.append(channel.toInt());
    article.ageMinutes = object.value("ageMinutes").toInt();
    article.title = object.value("title").toString();
    article.paragraphs = stringList(object.value("paragraphs"));
    const QJsonObject translations = object.value("translations").toObject();
    for (auto it = translations.begin(); it != translations.end(); ++it) {
        // E.g. with 3 English paragraphs, a translation listing 2 is dropped whole rather than
        // padded.
        const QStringList paragraphs = stringList(it.value());
        // A translation pairs with the English paragraph by index.
        if (paragraphs.size() == article.paragraphs.size())
            article.translations.insert(it.key(), paragraphs);
    }
    article.video = object.value("video").toBool();
    article.plainAudioName = object.value("plainAudioName").toBool();
    return article;
}

} // namespace

SampleContent::SampleContent(const QString& dir) : m_dir(dir) {
    const QDir root(dir);
    for (const QJsonValue& value : readJson(root.filePath("publishers.json")).array()) {
        const QJsonObject o = value.toObject();
        SamplePublisher publisher{o.value("id").toInt(), o.value("name").toString(),
                                  o.value("shortName").toString(),
                                  o.value("description").toString()};
        // Publishers are read first so channels can check their short name against them; a short
        // name failing isSafeName drops the whole publisher.
        if (publisher.id > 0 && isSafeName(publisher.shortName))
            m_publishers.append(publisher);
    }
    for (const QJsonValue& value : readJson(root.filePath("channels.json")).array()) {
        const QJsonObject o = value.toObject();
        SampleChannel channel{o.value("id").toInt(), o.value("publisher").toString(),
                              o.value("title").toString(), o.value("description").toString(),
                              o.value("link").toString()};
        // publisher() matches a digit-only value by id, and any other value by short name in any
        // letter case.
        if (channel.id > 0 && publisher(channel.publisher))
            m_channels.append(channel);
    }
    // Sorted by file name, so when two files share a guid the one earlier in name order is kept
    // and the later one is skipped by the article() check.
    const QStringList articleFiles =
        QDir(root.filePath("articles")).entryList({"*.json"}, QDir::Files, QDir::Name);
    for (const QString& name : articleFiles) {
        SampleArticle article = readArticle(readJson(root.filePath("articles/" + name)).object());
        // Besides the safe-name rule, a guid may hold no dot, and the article needs a loaded home
        // channel and at least one paragraph.
        if (isSafeName(article.guid) && !article.guid.contains('.') &&
            !article.channels.isEmpty() && channel(article.channels.first()) &&
            !article.paragraphs.isEmpty() && !this->article(article.guid))
            m_articles.append(article);
    }
    for (const QJsonValue& value : readJson(root.filePath("stations.json")).array()) {
        const QJsonObject o = value.toObject();
        SampleStation station;
        station.id = o.value("id").toInt();
        station.channel = o.value("channel").toInt();
        station.title = o.value("title").toString();
        station.streamUrl = o.value("streamUrl").toString();
        station.category = o.value("category").toString();
        station.location = o.value("location").toString();
        station.encode = o.value("encode").toString();
        station.audioChannel = o.value("audioChannel").toString();
        station.bitRate = o.value("bitRate").toInt();
        station.failureRatio = o.value("failureRatio").toInt();
        // Stations need a loaded channel, so channels must be read before them.
        if (station.id > 0 && channel(station.channel))
            m_stations.append(station);
    }
    for (const QJsonValue& value : readJson(root.filePath("dictionary.json")).array()) {
        const QJsonObject o = value.toObject();
        SampleWord word;
        word.word = o.value("word").toString();
        word.phonetic = o.value("phonetic").toString();
        const QJsonObject translations = o.value("translations").toObject();
        for (auto it = translations.begin(); it != translations.end(); ++it)
            word.translations.insert(it.key(), it.value().toString());
        // An entry needs only a non-empty word; duplicates are all kept, and word() returns the
        // first.
        if (!word.word.isEmpty())
            m_words.append(word);
    }
    const QJsonObject site = readJson(root.filePath("site.json")).object();
    m_site.featureConstant16 = quint16(site.value("featureConstant16").toInt());
    // The 32-bit values are read as doubles because QJsonValue::toInt returns 0 for numbers beyond
    // int range; e.g. 3000000000 survives only this way.
    m_site.featureConstant32 = quint32(site.value("featureConstant32").toDouble());
    m_site.featureWord = quint16(site.value("featureWord").toInt());
    m_site.featureWord2 = quint32(site.value("featureWord2").toDouble());
    m_site.archivePassword = site.value("archivePassword").toString();
    m_site.registerReply = site.value("registerReply").toObject();
}

const SamplePublisher* SampleContent::publisher(const QString& idOrShortName) const {
    bool isNumber = false;
    // Text that parses as an integer, such as "1", is matched only against ids; any other text is
    // matched against short names, ignoring case.
    const int id = idOrShortName.toInt(&isNumber);
    for (const SamplePublisher& p : m_publishers)
        if ((isNumber && p.id == id) ||
            (!isNumber && p.shortName.compare(idOrShortName, Qt::CaseInsensitive) == 0))
            return &p;
    return nullptr;
}

const SamplePublisher* SampleContent::publisherById(int id) const {
    auto it = std::find_if(m_publishers.begin(), m_publishers.end(),
                           [id](const SamplePublisher& p) { return p.id == id; });
    return it == m_publishers.end() ? nullptr : &*it;
}

const SampleChannel* SampleContent::channel(int id) const {
    auto it = std::find_if(m_channels.begin(), m_channels.end(),
                           [id](const SampleChannel& c) { return c.id == id; });
    return it == m_channels.end() ? nullptr : &*it;
}

const SampleArticle* SampleContent::article(const QString& guid) const {
    auto it = std::find_if(m_articles.begin(), m_articles.end(),
                           [&guid](const SampleArticle& a) { return a.guid == guid; });
    return it == m_articles.end() ? nullptr : &*it;
}

const SampleWord* SampleContent::word(const QString& word) const {
    auto it = std::find_if(m_words.begin(), m_words.end(), [&word](const SampleWord& w) {
        return w.word.compare(word, Qt::CaseInsensitive) == 0;
    });
    return it == m_words.end() ? nullptr : &*it;
}

namespace {
// A smaller ageMinutes means published more recently, so ascending order is newest first;
// stable_sort keeps file order among equal ages.
void sortNewestFirst(QList<const SampleArticle*>& list) {
    std::stable_sort(list.begin(), list.end(), [](const SampleArticle* a, const SampleArticle* b) {
        return a->ageMinutes < b->ageMinutes;
    });
}
} // namespace

QList<const SampleArticle*> SampleContent::articlesOfChannel(int channelId) const {
    QList<const SampleArticle*> list;
    for (const SampleArticle& article : m_articles)
        if (article.channels.contains(channelId))
            list.append(&article);
    sortNewestFirst(list);
    return list;
}

QList<const SampleArticle*> SampleContent::newsArticles() const {
    QList<const SampleArticle*> list;
    // An article whose home channel or publisher cannot be found counts as publisher 0 and so is
    // listed as news.
    for (const SampleArticle& article : m_articles)
        if (publisherIdOfArticle(article) < 900)
            list.append(&article);
    sortNewestFirst(list);
    return list;
}

int SampleContent::publisherIdOfArticle(const SampleArticle& article) const {
    // value(0) yields 0 for an empty channel list, which matches no loaded channel since only
    // positive ids are kept.
    const SampleChannel* home = channel(article.channels.value(0));
    const SamplePublisher* p = home ? publisher(home->publisher) : nullptr;
    return p ? p->id : 0;
}

bool SampleContent::isSafeName(const QString& name) {
    // One leading letter, digit or hyphen, then up to 63 more that may include dots: at most 64
    // characters, never empty, never starting with a dot; e.g. "a.b" passes, ".a" fails.
    static const QRegularExpression safe("^[A-Za-z0-9-][A-Za-z0-9.-]{0,63}$");
    return safe.match(name).hasMatch();
}
