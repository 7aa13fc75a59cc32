#pragma once

#include "SampleContent.h"

#include <QString>
#include <QStringList>

// The HTML pages of the sample site, filled from the templates of the content
// folder ("templates/*.html"). Every text from the content is HTML-escaped.
//
// The article page names its guid in <meta name="guid" content="...">, keeps
// the comment markers that the application fills (title, pubDate, image,
// shareImage, CSS, Variables, channelName) and holds one
//   <div class="section" id="sectionN" data-section="N" data-start="S"
//        data-end="E" data-time="mm:ss:hh">
// per paragraph, with the English text in <p class="english" id="englishN">
// and, when the language has a translation, <div id="translationN"
// class="translation" lang="..."> right after it. S and E are seconds in the
// recording. The page loads "articlePage.css" and "articlePage.js" by
// relative address, so they resolve beside the cached page.
class ArticlePages {
public:
    explicit ArticlePages(QString templatesDir);

    QString article(const SampleContent& content, const SampleArticle& article,
                    const QString& language) const;
    QString word(const QString& word, const QString& phonetic, const QString& translation,
                 const QString& language) const;
    // The site's about page for a translation language and a device model.
    QString about(const QString& language, const QString& model) const;
    // A plain page: a title and paragraphs of text.
    QString page(const QString& title, const QStringList& paragraphs) const;

    static QString escape(const QString& text);

private:
    QString templateText(const QString& name) const;

    QString m_templatesDir;
};
