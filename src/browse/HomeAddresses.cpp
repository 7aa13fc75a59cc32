#include "browse/HomeAddresses.h"

#include "core/GlobalVariables.h"
#include "core/RSSClient.h"

QString HomeAddresses::latestItems(const GlobalVariables& gVars) {
    return RSSClient::queryPath("search.php",
                                {{"language", gVars.sites().stringTranslationLanguage},
                                 {"version", gVars.device().stringBundleVersion},
                                 {"model", gVars.device().stringModel}});
}

QString HomeAddresses::publishers(const GlobalVariables& gVars) {
    return RSSClient::queryPath("channels.php",
                                {{"language", gVars.sites().stringTranslationLanguage},
                                 {"version", gVars.device().stringBundleVersion},
                                 {"model", gVars.device().stringModel}});
}

QString HomeAddresses::search(const GlobalVariables& gVars, const QString& keyword) {
    return RSSClient::queryPath("search.php",
                                {{"keyword", keyword},
                                 {"language", gVars.sites().stringTranslationLanguage},
                                 {"version", gVars.device().stringBundleVersion}});
}
