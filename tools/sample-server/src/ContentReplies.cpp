#include "ContentReplies.h"

#include "ParagraphTiming.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

QString text(qint64 value) {
    return QString::number(value);
}

constexpr char kDateFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr int kLatestItems = 40;

} // namespace

ContentReplies::ContentReplies(const SampleContent& content, QString mediaDir, QString site,
                               QDateTime now)
    : m_content(content), m_mediaDir(std::move(mediaDir)), m_site(std::move(site)),
      m_now(now.toUTC()) {}

QString ContentReplies::fill(QString value) const {
    return value.replace("{site}", m_site);
}

QString ContentReplies::mediaPath(const QString& relative) const {
    return QDir(m_mediaDir).filePath(relative);
}

QString ContentReplies::fileSize(const QString& relative) const {
    const QFileInfo info(mediaPath(relative));
    return text(info.isFile() ? info.size() : 0);
}

QString ContentReplies::pubDate(const SampleArticle& article) const {
    return m_now.addSecs(-60LL * article.ageMinutes).toString(kDateFormat);
}

QJsonArray ContentReplies::publishers() const {
    QJsonArray list;
    for (const SamplePublisher& p : m_content.publishers())
        list.append(
            QJsonObject{{"id", text(p.id)},
                        {"name", p.name},
                        {"shortName", p.shortName},
                        {"description", p.description},
                        {"image", QString("%1/media/publishers/%2.png").arg(m_site, p.shortName)}});
    return list;
}

QJsonArray ContentReplies::channels(const QString& publisherKey) const {
    QJsonArray list;
    const SamplePublisher* publisher = m_content.publisher(publisherKey);
    if (!publisher)
        return list;
    const bool radio = publisher->id >= 900;
    for (const SampleChannel& c : m_content.channels()) {
        if (m_content.publisher(c.publisher) != publisher)
            continue;
        const QList<const SampleArticle*> articles = m_content.articlesOfChannel(c.id);
        // A channel's date is that of its newest item; an empty one (a radio
        // group) is a day old.
        const QString date = articles.isEmpty() ? m_now.addDays(-1).toString(kDateFormat)
                                                : pubDate(*articles.first());
        list.append(QJsonObject{
            {"id", text(c.id)},
            {"publisher", text(publisher->id)},
            {"title", c.title},
            {"link", fill(c.link)},
            {"description", c.description},
            {"pubDate", date},
            {"image",
             QString("%1/media/channels/%2.%3").arg(m_site, text(c.id), radio ? "png" : "jpg")}});
    }
    return list;
}

QJsonObject ContentReplies::item(const SampleArticle& article, int channelId) const {
    const QString base = QString("%1/%2/%3").arg(m_site, kArticleMediaFolder, article.guid);
    const QString file = QString("%1/%2").arg(kArticleMediaFolder, article.guid);
    const double length =
        ParagraphTiming::totalLength(ParagraphTiming::paragraphSlots(article.paragraphs));
    return QJsonObject{{"guid", article.guid},
                       {"publisher", text(m_content.publisherIdOfArticle(article))},
                       {"channel", text(channelId)},
                       {"pubDate", pubDate(article)},
                       {"title", article.title},
                       {"link", QString("%1/reader/article/%2_en.html").arg(m_site, article.guid)},
                       // The player asks for "<part before _>_<random>.mp3"; the server
                       // answers any such name with the recording.
                       {"audio", article.plainAudioName ? base + ".mp3" : base + "_64k.mp3"},
                       {"video", article.video ? base + ".mp4" : QString()},
                       {"image", base + ".jpg"},
                       {"imageSize", fileSize(file + ".jpg")},
                       {"audioSize", fileSize(file + ".mp3")},
                       {"audioLength", text(std::lround(std::ceil(length)))},
                       {"videoSize", article.video ? fileSize(file + ".mp4") : QString("0")}};
}

QJsonObject ContentReplies::channelItems(int channelId) const {
    const SampleChannel* channel = m_content.channel(channelId);
    QJsonArray items;
    if (channel)
        for (const SampleArticle* article : m_content.articlesOfChannel(channelId))
            items.append(item(*article, channelId));
    return QJsonObject{{"title", channel ? channel->title : QString()},
                       {"link", channel ? fill(channel->link) : QString()},
                       {"items", items}};
}

QJsonObject ContentReplies::search(const QString& keyword, const QString& publisherKey) const {
    const SamplePublisher* publisher =
        publisherKey.isEmpty() ? nullptr : m_content.publisher(publisherKey);
    QJsonArray items;
    if (publisherKey.isEmpty() || publisher) {
        for (const SampleArticle* article : m_content.newsArticles()) {
            if (publisher && m_content.publisherIdOfArticle(*article) != publisher->id)
                continue;
            const bool matches =
                keyword.isEmpty() || article->title.contains(keyword, Qt::CaseInsensitive) ||
                article->paragraphs.join('\n').contains(keyword, Qt::CaseInsensitive);
            if (matches && items.size() < kLatestItems)
                items.append(item(*article, article->channels.first()));
        }
    }
    return QJsonObject{{"title", keyword.isEmpty() ? QString("Latest") : keyword},
                       {"link", m_site + "/quillory/"},
                       {"items", items}};
}

QJsonArray ContentReplies::stations() const {
    QJsonArray list;
    for (const SampleStation& s : m_content.stations())
        list.append(QJsonObject{{"id", text(s.id)},
                                {"channel", text(s.channel)},
                                {"title", s.title},
                                {"streamUrl", fill(s.streamUrl)},
                                {"category", s.category},
                                {"location", s.location},
                                {"encode", s.encode},
                                {"audioChannel", s.audioChannel},
                                {"bitRate", text(s.bitRate)},
                                {"failureRatio", text(s.failureRatio)}});
    return list;
}

QJsonObject ContentReplies::subtitles(const SampleArticle& article, const QString& language) const {
    const QList<ParagraphSlot> parts = ParagraphTiming::paragraphSlots(article.paragraphs);
    QStringList times;
    for (const ParagraphSlot& slot : parts)
        times.append(ParagraphTiming::clockText(slot.start) + "-" +
                     ParagraphTiming::clockText(slot.start + slot.length - 0.01));
    QJsonObject document{{"en", article.paragraphs.join('\n')}, {"timeAxis", times.join('\n')}};
    if (article.translations.contains(language)) {
        document.insert("language", language);
        document.insert(language, article.translations.value(language).join('\n'));
    }
    return document;
}

QJsonObject ContentReplies::registration(const QString& language, const QString& bundleId) const {
    const SampleSiteSettings& site = m_content.site();
    // The application recovers its words as
    //   first  = (CO ^ CR ^ CX ^ constant16) & 0xFFFF
    //   second = CR ^ CX ^ CO2 ^ constant32,
    // so CO and CR are free and CX, CO2 are chosen to give the site's words.
    const qint64 co = 40961, cr = 12345;
    const qint64 cx = (site.featureWord ^ co ^ cr ^ site.featureConstant16) & 0xFFFF;
    const qint64 co2 = qint64(site.featureWord2) ^ cr ^ cx ^ qint64(site.featureConstant32);
    QJsonObject reply{{"success", "true"},
                      {"CO", text(co)},
                      {"CR", text(cr)},
                      {"CX", text(cx)},
                      {"CO2", text(co2)},
                      {"downloadUrl", QString("%1/quillory/download.php?language=%2&BundleId=%3")
                                          .arg(m_site, language, bundleId)}};
    for (auto it = site.registerReply.begin(); it != site.registerReply.end(); ++it)
        reply.insert(it.key(),
                     it.value().isString() ? QJsonValue(fill(it.value().toString())) : it.value());
    return reply;
}

QJsonObject ContentReplies::translation(const QString& word, const QString& language) const {
    const SampleWord* entry = m_content.word(word.trimmed());
    if (!entry || !entry->translations.contains(language))
        return QJsonObject{{"success", "false"}, {"message", "Translation Not Found"}};
    return QJsonObject{{"success", "true"},
                       {"translation", QJsonObject{{"word", word},
                                                   {"phonetic", entry->phonetic},
                                                   {"phoneticUS", entry->phonetic},
                                                   {language, entry->translations[language]}}}};
}
