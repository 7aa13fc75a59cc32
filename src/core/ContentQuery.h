#pragma once

#include "core/RSSClient.h"

#include <QString>

class GlobalVariables;

// Most content list requests end with the reader's language, the app's
// version and the device model, in that order.
class ContentQuery {
public:
    // `path` with `query` followed by "language", "version" and "model", each
    // key and value percent-encoded once.
    static QString path(const GlobalVariables& gVars, const QString& path, RSSClient::Query query);
};
