#pragma once

#include <QString>
#include <QUrl>

class GlobalVariables;

// Opens the addresses that publisher codes, pages and the radio screen hand
// over. The desktop has no store inside the application, so a store page
// opens as the store's web page in the browser. Only http and https reach
// the browser (the platform's UrlOpener refuses the rest).
class AddressLauncher {
public:
    enum class Outcome { Opened, Refused, Ignored };

    // "http..." opens in the browser; "itms-apps..." opens the same store
    // address on the web; "appStore://<id>" shows the store page of <id>;
    // anything else (letter case counts) is ignored.
    static Outcome launchUrl(GlobalVariables& globals, const QString& address);
    static Outcome showAppStore(GlobalVariables& globals, const QString& storeId);

    // The store's web page of an application: https://apps.apple.com/us/app/id<id>?mt=8,
    // the id percent-encoded.
    static QUrl storeWebAddress(const QString& storeId);
};
