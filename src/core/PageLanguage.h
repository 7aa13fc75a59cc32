#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The translation language an article page was made for, kept in the stored
// page itself: a comment after the page's end, which a browser shows nowhere
// and an older copy of the application reads past. A page stored without it
// (before the language was kept) has none.
class PageLanguage {
public:
    // The comment that records `language`; empty for a text that is not a
    // language code (letters, digits, "-" and "_", at most 32), which could
    // end the comment.
    static QByteArray mark(const QString& language);
    // The language recorded at the end of `page`, if any.
    static std::optional<QString> of(const QByteArray& page);
    // The mark of the language a page address asks for ("language" in its
    // query); empty for an address that asks for none.
    static QByteArray markOf(const QString& address);
};
