#pragma once

#include <QString>

class GlobalVariables;

// The home screen's content-server requests, after the server's base
// address. Every value is percent-encoded once (the typed search text too, so
// any text forms a valid address).
class HomeAddresses {
public:
    // The latest items of all publishers.
    static QString latestItems(const GlobalVariables& gVars);
    // The publisher list.
    static QString publishers(const GlobalVariables& gVars);
    // Items whose title or text holds `keyword`; the server is not told the model.
    static QString search(const GlobalVariables& gVars, const QString& keyword);
};
