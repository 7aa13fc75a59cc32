/*
 * Turns received bytes into the shown article page. loadingMessageFor first decides whether the
 * bytes are a page at all. fill then replaces the comment markers with escaped texts and with
 * built blocks. The remaining helpers build the CSS and script-variable texts, from given values
 * or from the shared state's general settings. Everything is static and keeps no state.
 */
#include "reader/ArticleTemplate.h"

#include "core/ArticleFont.h"
#include "core/GlobalVariables.h"
#include "reader/ArticlePageScript.h"

#include <QRegularExpression>
#include <QUrl>

std::optional<QString>
ArticleTemplate::loadingMessageFor(const std::optional<QByteArray>& received) {
    // No bytes at all means the download failed: the network-error message is shown.
    if (!received)
        return ArticlePageScript::showLoadingMessage(ArticlePageScript::kNetworkError);
    // Example: 3000 bytes are a page to fill (no message); 100 bytes reading "Not found" are shown
    // as that message; 0 bytes give the empty-content message.
    if (received->size() >= kMinimumArticleBytes)
        return std::nullopt;
    const QString text = QString::fromUtf8(*received);
    return ArticlePageScript::showLoadingMessage(text.isEmpty() ? ArticlePageScript::kEmptyContent
                                                                : text);
}

QString ArticleTemplate::fill(const QByteArray& page, const Fields& fields) {
    QString html = QString::fromUtf8(page);
    // Without a picture name the image marker is left in the page, where it stays as an HTML
    // comment.
    if (!fields.pictureName.isEmpty())
        html.replace("<!-- image -->", imageBlock(fields.pictureName));
    html.replace("<!-- title -->", escapeHtml(fields.title));
    html.replace("<!-- pubDate -->", "Date:" + escapeHtml(fields.dateText));
    html.replace("<!-- shareImage -->", shareBlock(fields.shareIconAddress));
    html.replace("<!-- CSS -->", fields.css);
    html.replace("<!-- Variables -->", fields.variables);
    // Translation blocks are hidden before the channel name goes in, and that name is escaped, so
    // it cannot add or hide a block.
    if (!fields.translationOn)
        html = hideTranslations(html);
    html.replace("<!-- channelName -->", escapeHtml(fields.channelText));
    return html;
}

QString ArticleTemplate::hideTranslations(QString html) {
    // Every opening of this exact form gets the hidden style; a block written with other spacing
    // or attribute order is left visible.
    return html.replace("<div id=\"tran", "<div style=\"display:none\" id=\"tran");
}

QString ArticleTemplate::imageBlock(const QString& pictureName) {
    // Percent-encoding first keeps the name one path segment; escaping then keeps a quote from
    // ending the src attribute.
    const QString src = escapeHtml(QString::fromUtf8(QUrl::toPercentEncoding(pictureName)));
    return QString("<img src=\"%1\" class=centerImage "
                   "onClick=window.location.href=\"jsBridge://audioPlayer/showImage\" />"
                   "<hr class=hrfoot>")
        .arg(src);
}

QString ArticleTemplate::shareBlock(const QString& shareIconAddress) {
    return QString(" <img src=\"%1\" class=shareImage "
                   "onClick=window.location.href=\"jsBridge://audioPlayer/share\" />")
        .arg(escapeHtml(shareIconAddress));
}

QString
ArticleTemplate::channelText(const QString& shortName, const QString& channelName,
                             const std::function<std::optional<QString>()>& publisherTitle) {
    // Example: short name "ABC" and channel "News" give "ABC➭News"; an empty short name gives
    // "News".
    if (!channelName.isEmpty())
        return shortName.isEmpty() ? channelName : shortName + QString::fromUtf8("➭") + channelName;
    // With no channel name, the publisher's title is asked only when a short name exists and a
    // lookup is given; a lookup that finds nothing gives "".
    if (!shortName.isEmpty() && publisherTitle)
        return publisherTitle().value_or(QString());
    return QString();
}

QString ArticleTemplate::articleCSS(const FontFace& face, const QString& fontSize) {
    // The size options are pixel counts without a unit, which a page with a
    // doctype would ignore.
    static const QRegularExpression bareNumber("^[0-9]+(\\.[0-9]+)?$");
    // Example: "16" and "16.5" become "16px" and "16.5px"; "1.2em" or "large" pass unchanged.
    const QString size = bareNumber.match(fontSize).hasMatch() ? fontSize + "px" : fontSize;
    return "body {" + ArticleFont::cssDeclarations(face) + " font-size:" + size + ";}";
}

QString ArticleTemplate::articleJavaScript(const ScriptVariables& v) {
    // The line break and indent after each statement keep the inserted lines readable in the page
    // source.
    const QString next = "\n            ";
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    QString text;
    // The first two statements declare variables with var; the later ones assign names the page is
    // expected to define.
    text += "var displayTranslation=" + flag(v.displayTranslation) + ";" + next;
    text += "var autoScroll=" + flag(v.autoScroll) + ";" + next;
    text += "smoothScroll=" + flag(v.smoothScroll) + ";" + next;
    // Example: a tablet in orientation 3 gives "offsetScroll=-180;".
    text += QString::asprintf("offsetScroll=%d;", offsetScroll(v.tablet, v.orientation)) + next;
    // %f writes six decimals, so a version of 16.4 appears as "systemVersion=16.400000;".
    text += QString::asprintf("systemVersion=%f;", double(v.systemVersion)) + next;
    text += QString::asprintf("clientVersion=%f;", double(v.clientVersion)) + next;
    return text;
}

int ArticleTemplate::offsetScroll(bool tablet, int orientation) {
    // Only 1 and 2 count as portrait; 3, 4 and any other value, including 0, are landscape.
    const bool portrait = orientation == 1 || orientation == 2;
    if (tablet)
        return portrait ? -350 : -180;
    return portrait ? -30 : -10;
}

QString ArticleTemplate::getArticleCSS(const GlobalVariables& gVars) {
    const auto text = [&](const QString& key) {
        // Missing settings read as an empty text, so the face falls to ArticleFont's choice for ""
        // and the size stays empty.
        return gVars.getSettingItemValue("general", key, QString(), SettingType::Text).toString();
    };
    return articleCSS(ArticleFont::faceFor(text("font")), text("fontSize"));
}

QString ArticleTemplate::getArticleJavaScript(const GlobalVariables& gVars, int orientation) {
    const auto on = [&](const QString& key) {
        // A setting counts as on when it reads as any non-zero number; a missing or non-numeric
        // value reads as 0, which is off.
        return gVars.getSettingItemValue("general", key, QString(), SettingType::Number)
                   .toDouble() != 0;
    };
    ScriptVariables v;
    v.displayTranslation = on("translation");
    v.autoScroll = on("autoScroll");
    v.smoothScroll = on("smoothScroll");
    v.tablet = gVars.platform().device.idiom == DeviceIdiom::Tablet;
    v.orientation = orientation;
    v.systemVersion = GlobalVariables::convertVersion(gVars.device().stringSystemVersion);
    v.clientVersion = GlobalVariables::convertVersion(gVars.device().stringBundleVersion);
    return articleJavaScript(v);
}

QString ArticleTemplate::escapeHtml(const QString& text) {
    // toHtmlEscaped leaves the single quote alone, so it is escaped here as well, which keeps the
    // text inside single-quoted attributes too.
    return text.toHtmlEscaped().replace('\'', "&#39;");
}
