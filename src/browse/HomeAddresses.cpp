/*
 * Builds the home screen's request paths: latest items and publishers go through
 * ContentQuery::path with no extra values, while search puts its keyword, translation language and
 * bundle version into its own query.
 */
#include "browse/HomeAddresses.h"

#include "core/ContentQuery.h"
#include "core/GlobalVariables.h"
#include "core/RSSClient.h"

QString HomeAddresses::latestItems(const GlobalVariables& gVars) {
    return ContentQuery::path(gVars, "search.php", {});
}

QString HomeAddresses::publishers(const GlobalVariables& gVars) {
    return ContentQuery::path(gVars, "channels.php", {});
}

QString HomeAddresses::search(const GlobalVariables& gVars, const QString& keyword) {
    return RSSClient::queryPath("search.php",
                                {{"keyword", keyword},
                                 {"language", gVars.sites().stringTranslationLanguage},
                                 {"version", gVars.device().stringBundleVersion}});
}
