/*
 * Finds the built-in single-publisher edition for a bundle identifier; any identifier not in the
 * table, the full edition's among them, gets none and so no WeChat account.
 */
#include "core/Edition.h"

#include <array>

const Edition* Edition::singlePublisher(const QString& bundleIdentifier) {
    // Built once on the first call, so the pointers returned stay valid for the rest of the run.
    static const std::array<Edition, 3> editions{{
        {"com.quillory.voase", "VOASE", "VOA Special English", {}},
        {"com.quillory.voasd", "VOASD", "VOA Standard English", {}},
        {"com.quillory.pbs", "PBS", "PBS News", {}},
    }};
    for (const Edition& edition : editions)
        if (edition.bundleIdentifier == bundleIdentifier)
            return &edition;
    return nullptr;
}

QString Edition::weChatAccountOf(const QString& bundleIdentifier) {
    const Edition* edition = singlePublisher(bundleIdentifier);
    return edition ? edition->weChatAccountId : QString();
}
