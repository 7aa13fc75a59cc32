#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The "Server" row of the settings: which content site is asked first. The
// sites themselves come from the command line, so each start lists the
// sites of that run in "general"/"site" and keeps the user's choice while
// it is still among them. The failure alert of the device registration
// sends the user here.
class SiteSetting {
public:
    static constexpr const char* kKey = "site";

    // Brings "general"/"site" up to date with `sites` (main first; a site
    // given twice is listed once). Answers whether the settings changed.
    static bool update(QVariantMap& settings, const QStringList& sites);

    // The site to ask first: `chosen` when it is one of `sites`, else the
    // first of them.
    static QString mainSite(const QString& chosen, const QStringList& sites);
};
