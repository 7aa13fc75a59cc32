/*
 * Renders the sample site's HTML pages by filling {{key}} placeholders in template files, which
 * are read from m_templatesDir on every call. article builds one section per paragraph, with its
 * timing slot from ParagraphTiming and an optional translation block, then puts the joined
 * sections into the article template. word, about and page each fill their own template. Plain
 * text is HTML-escaped before insertion, while HTML built here, such as sections, goes in
 * unchanged.
 */
#include "ArticlePages.h"

#include "ParagraphTiming.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

// Replaces every "{{key}}" in one pass, so a value that happens to hold
// braces is never read as a placeholder; values are inserted as given.
QString fill(const QString& text, const QMap<QString, QString>& values) {
    static const QRegularExpression placeholder("\\{\\{(\\w+)\\}\\}");
    QString result;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        // A key missing from values becomes empty text, e.g. "Hi {{name}}!" with no name gives "Hi
        // !".
        result += values.value(match.captured(1));
        last = match.capturedEnd();
    }
    // Appends the text after the last placeholder, or the whole text when there is none.
    return result + text.mid(last);
}

QString seconds(double value) {
    return QString::number(value, 'f', 2);
}

} // namespace

ArticlePages::ArticlePages(QString templatesDir) : m_templatesDir(std::move(templatesDir)) {}

QString ArticlePages::templateText(const QString& name) const {
    QFile file(QDir(m_templatesDir).filePath(name));
    // A missing template gives an empty string, so the page comes out empty rather than failing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString ArticlePages::escape(const QString& text) {
    return text.toHtmlEscaped();
}

QString ArticlePages::article(const SampleContent& content, const SampleArticle& article,
                              const QString& language) const {
    const QList<ParagraphSlot> parts = ParagraphTiming::paragraphSlots(article.paragraphs);
    const QStringList translation = article.translations.value(language);
    const QString sectionTemplate = templateText("section.html");
    const QString translationTemplate = templateText("translation.html");
    QString sections;
    for (qsizetype i = 0; i < article.paragraphs.size(); ++i) {
        // Relies on paragraphSlots returning one slot for each paragraph.
        const ParagraphSlot& slot = parts.at(i);
        QString translated;
        // Paragraphs beyond the end of the translation list get no translation block.
        if (i < translation.size())
            translated = fill(translationTemplate, {{"index", QString::number(i)},
                                                    {"language", escape(language)},
                                                    {"text", escape(translation.at(i))}});
        sections += fill(sectionTemplate, {{"index", QString::number(i)},
                                           {"start", seconds(slot.start)},
                                           {"end", seconds(slot.start + slot.length)},
                                           {"time", ParagraphTiming::clockText(slot.start)},
                                           {"text", escape(article.paragraphs.at(i))},
                                           {"translation", translated}});
    }
    // With no channel, or an unknown one, the channel and publisher names are both left empty.
    const SampleChannel* channel = content.channel(article.channels.value(0));
    const SamplePublisher* publisher = channel ? content.publisher(channel->publisher) : nullptr;
    const double duration = ParagraphTiming::totalLength(parts);
    return fill(templateText("article.html"),
                {{"guid", escape(article.guid)},
                 {"title", escape(article.title)},
                 {"language", escape(language)},
                 {"count", QString::number(article.paragraphs.size())},
                 {"sections", sections},
                 {"publisher", escape(publisher ? publisher->name : QString())},
                 {"channel", escape(channel ? channel->title : QString())},
                 {"duration", seconds(duration)},
                 {"durationText", ParagraphTiming::clockText(duration).left(5)}});
}

QString ArticlePages::word(const QString& word, const QString& phonetic, const QString& translation,
                           const QString& language) const {
    return fill(templateText("word.html"), {{"word", escape(word)},
                                            {"phonetic", escape(phonetic)},
                                            {"translation", escape(translation)},
                                            {"language", escape(language)}});
}

QString ArticlePages::about(const QString& language, const QString& model) const {
    static const QMap<QString, QString> names{{"en", "English (no translation)"},
                                              {"zh-hans", "Simplified Chinese"},
                                              {"zh-hant", "Traditional Chinese"},
                                              {"ja", "Japanese"}};
    // The lookup ignores case; an unknown language code is shown as given.
    const QString name = names.value(language.toLower(), language);
    return fill(
        templateText("about.html"),
        {{"languageName", escape(name)}, {"language", escape(language)}, {"model", escape(model)}});
}

QString ArticlePages::page(const QString& title, const QStringList& paragraphs) const {
    QString body;
    // Each paragraph is escaped and wrapped in its own <p>; the body then goes into the template
    // unescaped.
    for (const QString& paragraph : paragraphs)
        body += "<p>" + escape(paragraph) + "</p>\n";
    return fill(templateText("page.html"), {{"title", escape(title)}, {"body", body}});
}
