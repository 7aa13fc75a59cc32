/*
 * Decides the automatic refresh from how far the newest publication date lies from now, in either
 * direction, as measured by RefreshStamp::howRecent.
 */
#include "browse/AutomaticRefresh.h"

#include "core/RefreshStamp.h"

#include <cstdlib>

bool AutomaticRefresh::isDue(const QVariant& newestPubDate, const QDateTime& now) {
    if (newestPubDate.isNull() || !newestPubDate.isValid())
        return true;
    const auto distance = RefreshStamp::howRecent(newestPubDate.toString(), now);
    return distance && std::llabs(*distance) > kMaxAgeSeconds;
}
