#pragma once

#include "core/ItemRow.h"
#include "reader/ArticleTemplate.h"

#include <QString>

class GlobalVariables;

// Where an article's page comes from and what fills it: the server's page
// address, the cached copy, the loading page that stands in while the page
// downloads, and the template's fields. Plain functions over the shared
// state; main thread.
class ArticlePageSource {
public:
    static constexpr const char* kLoadingPage = "articleHead.html";
    static constexpr const char* kShareIcon = "shareIcon@2x.png";
    static constexpr const char* kPageAccept = "text/html;charset=UTF-8";

    // "<content server>/feeds.php?guid=..&language=..&channel=..&version=..&model=..",
    // every value percent-encoded.
    static QString pageAddress(const GlobalVariables& gVars, const QString& guid,
                               const QString& channelId);
    // "<guid>.html" in the cache folder; empty for a guid that could leave it.
    static QString cachedPagePath(const GlobalVariables& gVars, const QString& guid);
    // The page stored at `path` records a translation language other than
    // the current one, or none at all (stored by an earlier build).
    static bool isForAnotherLanguage(const GlobalVariables& gVars, const QString& path);
    static QString loadingPagePath(const GlobalVariables& gVars);

    // The recording of `guid` is in the cache folder.
    static bool isRecordingCached(const GlobalVariables& gVars, const QString& guid);
    // The cached picture's file name of an image address, or empty when the
    // item has no picture or it is not cached.
    static QString cachedPictureName(const GlobalVariables& gVars, const QString& imageAddress);

    // The template's fields for `item` from the current settings. The channel
    // text falls back to the publisher's title when no channel name is known.
    static ArticleTemplate::Fields fields(const GlobalVariables& gVars, const ItemRow& item,
                                          const QString& publisher, const QString& channelName,
                                          int orientation);

    // "Items" row of a guid, if the library has one.
    static std::optional<ItemRow> storedItem(const GlobalVariables& gVars, const QString& guid);
    // Title of a stored channel; null text when there is none.
    static QString channelTitle(const GlobalVariables& gVars, const QString& channelId);
    // Name of a stored publisher by its short name; null text when there is none.
    static QString publisherTitle(const GlobalVariables& gVars, const QString& shortName);
};
