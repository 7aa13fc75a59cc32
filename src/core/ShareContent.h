#pragma once

#include <QString>
#include <QUrl>

// What one share hands to each network: the content object and the units
// that differ from it, composed from the caller's text, title, pictures and
// link under the option bits. Plain values; building one touches nothing.
struct ShareContent {
    // Option bits of a share.
    static constexpr unsigned kWeChatSuffix = 1;
    static constexpr unsigned kReadingPrefix = 4;
    static constexpr unsigned kMentionPrefix = 8;

    // The application's own name, as its window and home screen say it; the
    // shared texts speak of no other.
    static constexpr const char* kBrandName = "Quillory";

    // The content object.
    QString content;  // the text (with the WeChat account line under bit 1)
    QString title;    // also the default content
    QString imageUrl; // the picture of the content object
    QString linkUrl;
    QString description; // "使用学英语神器 @<brand> 发送"
    // The per-network picture: the local file when one is given, else the address.
    QString unitImagePath;

    QString timelineTitle; // WeChat timeline: content with "微信公众号:"
    QString weiboText;     // Sina Weibo: prefixes, then the link directly
    QString qqTitle;       // "@<brand> 的神器"
    QString lineText;      // Line: the text, no picture
    QString mailSubject;   // the brand, localized

    // `weChatAccountId`: the edition's public WeChat account, named by the
    // account line of option bit 1; without one the line is left out.
    static ShareContent customSocialMessage(const QString& text, const QString& title,
                                            const QString& imagePath, const QString& imageUrl,
                                            unsigned option, const QString& linkUrl,
                                            const QString& weChatAccountId = QString());

    // The desktop's ways of passing a unit on: the networks' public web share
    // addresses (every value percent-encoded), a mail draft, the clipboard.
    // An empty address for a network that has no web share address.
    QUrl webShareAddress(int shareType) const;
    QUrl mailAddress() const;
    QString copyText() const;
};
