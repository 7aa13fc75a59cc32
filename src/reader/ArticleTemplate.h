#pragma once

#include "platform/FontMatch.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class GlobalVariables;

// How a received article page is tested, filled and shown. A page comes with
// comment markers that are replaced wherever they occur:
//   <!-- image --> <!-- title --> <!-- pubDate --> <!-- shareImage -->
//   <!-- CSS --> <!-- Variables --> <!-- channelName -->
// and with translation blocks opened exactly as `<div id="tran`, which start
// hidden when translation is off.
class ArticleTemplate {
public:
    // Received bytes below this size are a message (an error text from the
    // server), not a page.
    static constexpr qsizetype kMinimumArticleBytes = 2048;

    // What fills the markers. Texts are plain; fill() escapes them for HTML.
    struct Fields {
        QString pictureName; // file name of the cached picture; empty: no image block
        QString title;
        QString dateText; // the local date text; shown after "Date:"
        QString shareIconAddress;
        QString css;       // articleCSS()
        QString variables; // articleJavaScript()
        QString channelText;
        bool translationOn = true;
    };

    // Orientations: 1 upright and 2 upside down are portrait (a window taller
    // than wide), anything else landscape.
    struct ScriptVariables {
        bool displayTranslation = true;
        bool autoScroll = true;
        bool smoothScroll = true;
        bool tablet = true;
        int orientation = 1;
        float systemVersion = 0;
        float clientVersion = 0;
    };

    // The script to run in the page now shown when `received` is not an
    // article page: nothing received, an empty file, or a short text (shown
    // as the message). None when it is a page to fill.
    static std::optional<QString> loadingMessageFor(const std::optional<QByteArray>& received);

    // Fills the markers of `page` (read as UTF-8).
    static QString fill(const QByteArray& page, const Fields& fields);
    static QString hideTranslations(QString html);

    // `pictureName` is percent-encoded as one relative path segment, so that it
    // resolves to exactly that file beside the page's base address.
    static QString imageBlock(const QString& pictureName);
    static QString shareBlock(const QString& shareIconAddress);
    // "<short name>➭<channel>", the channel alone without a short name, the
    // publisher's title when only the short name is known, else empty.
    static QString channelText(const QString& shortName, const QString& channelName,
                               const std::function<std::optional<QString>()>& publisherTitle);

    // The page's face (ArticleFont) with its generic fallback; a size given
    // as a bare number is taken in pixels.
    static QString articleCSS(const FontFace& face, const QString& fontSize);
    static QString articleJavaScript(const ScriptVariables& variables);
    static int offsetScroll(bool tablet, int orientation);

    // The same texts from the current settings of the shared state.
    static QString getArticleCSS(const GlobalVariables& gVars);
    static QString getArticleJavaScript(const GlobalVariables& gVars, int orientation);

    static QString escapeHtml(const QString& text);
};
