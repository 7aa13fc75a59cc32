/*
 * Builds an article page's address from the current site's service folder, "feeds.php" and a query
 * of guid, translation language, channel, bundle version and device model, with the channel placed
 * between the language and the version.
 */
#include "core/ArticlePageAddress.h"

#include "core/GlobalVariables.h"
#include "core/RSSClient.h"

QString ArticlePageAddress::of(const GlobalVariables& gVars, const QString& guid,
                               const QString& channelId) {
    return gVars.sites().stringQuilloryUrl + "/" +
           RSSClient::queryPath("feeds.php", {{"guid", guid},
                                              {"language", gVars.sites().stringTranslationLanguage},
                                              {"channel", channelId},
                                              {"version", gVars.device().stringBundleVersion},
                                              {"model", gVars.device().stringModel}});
}
