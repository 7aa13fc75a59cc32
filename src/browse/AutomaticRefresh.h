#pragma once

#include <QDateTime>
#include <QVariant>

// Whether the home screen refreshes by itself when it appears: when the
// library has no item, or its newest item is more than 36 hours (129600
// seconds) from now, into the past or the future. A newest date that does not
// parse asks for nothing.
class AutomaticRefresh {
public:
    static constexpr qint64 kMaxAgeSeconds = 129600;

    // `newestPubDate`: the value of "select max(pubDate) from Items" (null
    // when the library is empty).
    static bool isDue(const QVariant& newestPubDate, const QDateTime& now);
};
