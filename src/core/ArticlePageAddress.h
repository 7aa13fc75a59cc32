#pragma once

#include <QString>

class GlobalVariables;

// The content server's address of an article page, as the article screen
// reads it and the download-all stores it: "<content server>/feeds.php" with
// the guid, the translation language, the item's own channel, the version and
// the device model, each value percent-encoded once.
class ArticlePageAddress {
public:
    static QString of(const GlobalVariables& gVars, const QString& guid, const QString& channelId);
};
