/*
 * Derives an item's video address from its recording address, and builds the subtitle request path
 * from the shared state's translation language and device details.
 */
#include "reader/ArticleVideo.h"

#include "core/GlobalVariables.h"
#include "core/RSSClient.h"

#include <QStringList>

QString ArticleVideo::videoAddress(const QString& audio) {
    // Example: "a/b_64.mp3" splits into two parts and gives "a/b.mp4"; "a_b_c.mp3" has three
    // parts, so only ".mp3" is replaced, giving "a_b_c.mp4".
    const QStringList parts = audio.split(QLatin1Char('_'));
    if (parts.size() == 2)
        return parts[0] + ".mp4";
    return QString(audio).replace(".mp3", ".mp4");
}

QString ArticleVideo::subtitlePath(const GlobalVariables& gVars, const QString& guid,
                                   const QString& channelId) {
    return RSSClient::queryPath("feeds.php", {{"guid", guid},
                                              {"language", gVars.sites().stringTranslationLanguage},
                                              {"channel", channelId},
                                              {"version", gVars.device().stringBundleVersion},
                                              {"format", "raw"},
                                              {"model", gVars.device().stringModel}});
}
