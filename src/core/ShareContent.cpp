/*
 * Composes the texts of one share for each network from the caller's text, title, pictures and
 * link. It also turns a composed value into a web share address, a mail draft or clipboard text.
 * customSocialMessage fills every field once. webShareAddress, mailAddress and copyText only read
 * those fields, so one composed value serves whichever network the user picks. Each query value is
 * percent-encoded exactly once.
 */
#include "core/ShareContent.h"

#include "core/ShareTypes.h"
#include "platform/Localization.h"

#include <utility>
#include <vector>

namespace {

QString encoded(const QString& value) {
    // toPercentEncoding leaves only unreserved characters as they are, so "&", "=", "?", spaces
    // and non-Latin text in a value can never split the query. The result is plain ASCII, so
    // Latin-1 decoding loses nothing; "a b&c" becomes "a%20b%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// `base` followed by the query built from `items`, each value encoded once.
QUrl withQuery(const QString& base, const std::vector<std::pair<QString, QString>>& items) {
    QString address = base;
    // The first pair is joined with '?' and each later pair with '&'. For example, {{"u", "x y"}}
    // gives "<base>?u=x%20y". Keys are not encoded, which is why callers pass plain words only.
    QChar separator = '?';
    for (const auto& [key, value] : items) {
        address += separator + key + '=' + encoded(value);
        separator = '&';
    }
    // StrictMode takes the address as written; since every value is already encoded, nothing in it
    // is corrected or encoded a second time.
    return QUrl(address, QUrl::StrictMode);
}

} // namespace

ShareContent ShareContent::customSocialMessage(const QString& text, const QString& title,
                                               const QString& imagePath, const QString& imageUrl,
                                               unsigned option, const QString& linkUrl,
                                               const QString& weChatAccountId) {
    const QString brand = LocalizedFormat(kBrandName);
    ShareContent c;
    c.content = text;
    // The account line is added only when both the kWeChatSuffix bit is set and an account is
    // given.
    if ((option & kWeChatSuffix) && !weChatAccountId.isEmpty())
        c.content +=
            QStringLiteral(" 微信号: ") + weChatAccountId + QStringLiteral(" 每天英语都进步!");
    // The timeline title starts as the full content, account line included, and only its label
    // text is swapped.
    c.timelineTitle = c.content;
    c.timelineTitle.replace(QStringLiteral("微信号:"), QStringLiteral("微信公众号:"));
    c.title = title;
    c.imageUrl = imageUrl;
    c.linkUrl = linkUrl;
    c.description = QStringLiteral("使用学英语神器 @") + brand + QStringLiteral(" 发送");
    // A local picture file wins over the picture address.
    c.unitImagePath = imagePath.isEmpty() ? imageUrl : imagePath;
    c.qqTitle = '@' + brand + QStringLiteral(" 的神器");
    c.lineText = c.content;
    c.mailSubject = brand;

    // Order matters. The reading prefix wraps the text first, and the mention prefix then goes in
    // front of that. With both bits set, the text becomes "@<brand> " + the localized reading
    // phrase + "@<brand> " + text. The link follows with no separator.
    c.weiboText = c.content;
    if (option & kReadingPrefix)
        c.weiboText = formatWithArgs(QStringLiteral("%@@%@ %@"),
                                     {LocalizedFormat("I'm reading "), brand, c.weiboText});
    if (option & kMentionPrefix)
        c.weiboText = '@' + brand + ' ' + c.weiboText;
    c.weiboText += linkUrl;
    return c;
}

// Mail, Copy and every type without a case get an empty QUrl.
QUrl ShareContent::webShareAddress(int shareType) const {
    switch (shareType) {
    case ShareTypes::SinaWeibo:
        // The unit's text already ends with the link.
        return withQuery("https://service.weibo.com/share/share.php",
                         {{"title", weiboText}, {"pic", imageUrl}});
    case ShareTypes::QQSpace:
        return withQuery(
            "https://sns.qzone.qq.com/cgi-bin/qzshare/cgi_qzshare_onekey",
            {{"url", linkUrl}, {"title", title}, {"summary", content}, {"pics", imageUrl}});
    case ShareTypes::Facebook:
        return withQuery("https://www.facebook.com/sharer/sharer.php", {{"u", linkUrl}});
    case ShareTypes::Twitter:
        return withQuery("https://twitter.com/intent/tweet", {{"text", content}, {"url", linkUrl}});
    case ShareTypes::Line:
        // Line takes the encoded text directly after "?", with no key.
        return QUrl("https://line.me/R/msg/text/?" + encoded(lineText), QUrl::StrictMode);
    default:
        return {};
    }
}

QUrl ShareContent::mailAddress() const {
    // The body is copyText, so the mail carries the same text as the clipboard.
    return withQuery("mailto:", {{"subject", mailSubject}, {"body", copyText()}});
}

QString ShareContent::copyText() const {
    // Without a link the text stands alone; with one, the link follows on its own line.
    if (linkUrl.isEmpty())
        return content;
    return content + '\n' + linkUrl;
}
