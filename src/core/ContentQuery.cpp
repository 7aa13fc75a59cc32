/*
 * Appends the language, bundle version and device model after the caller's pairs, working on its
 * own copy of the query.
 */
#include "core/ContentQuery.h"

#include "core/GlobalVariables.h"

QString ContentQuery::path(const GlobalVariables& gVars, const QString& path,
                           RSSClient::Query query) {
    query.append({"language", gVars.sites().stringTranslationLanguage});
    query.append({"version", gVars.device().stringBundleVersion});
    query.append({"model", gVars.device().stringModel});
    return RSSClient::queryPath(path, query);
}
