#pragma once

#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

// One call of the article page into the application. The page navigates to
//   jsBridge://<object>/<function>?<key>=<value>?<key>=<value>
// and the web view hands the address text here. "&" is no separator, nothing
// is percent-decoded, and a value cannot hold "/", "?" or "=".
struct BridgeRequest {
    enum class Function { Share, ShowImage, Section, PlaySection, AppStore, Redirect, Unknown };

    QString object;       // the page writes "audioPlayer"; handed on and ignored
    QString functionName; // as written in the address
    Function function = Function::Unknown;
    // None when the address has no "?" piece; pieces that do not split on "="
    // into exactly key and value are dropped, a later key overwrites an earlier.
    std::optional<QMap<QString, QString>> arguments;

    // Parses the address text of a navigation. None when it is not a bridge
    // call: another scheme than "jsbridge" (any case), or not exactly four "/"
    // parts (scheme, empty, object, function with arguments).
    static std::optional<BridgeRequest> parse(const QString& address);
    // The address text as the page wrote it, percent escapes kept.
    static QString addressText(const QUrl& url);
    static bool isBridgeScheme(const QUrl& url);

    // The value of an argument; empty when absent.
    QString argument(const QString& key) const;
    // Whether the application knows the function (the answer to the page).
    bool isKnown() const { return function != Function::Unknown; }

    // "section": the paragraph number and the position in seconds; a value
    // that does not read as a number counts as 0.
    int section() const;
    float currentTime() const;
    // "playSection": "sectionTime" as minutes:seconds:hundredths gives
    // minutes x 60 + seconds + hundredths / 100 + 0.01 in single precision;
    // none unless it splits on ":" into exactly three parts.
    std::optional<float> sectionSeconds() const;
    // "appStore": the store id, only when it is all digits.
    std::optional<QString> appId() const;
    // "redirect": the address, only when it is http or https with a host, or mailto.
    std::optional<QUrl> redirectUrl() const;

    // Leading-number readers with the page's rules: leading blanks, an
    // optional sign, the longest number; 0 when there is none.
    static int readInt(const QString& text);
    static float readFloat(const QString& text);
};
