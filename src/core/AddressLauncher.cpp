#include "core/AddressLauncher.h"

#include "core/GlobalVariables.h"

namespace {

// A platform without a URL opener refuses every address.
AddressLauncher::Outcome open(GlobalVariables& globals, const QUrl& url) {
    if (!globals.platform().urls)
        return AddressLauncher::Outcome::Refused;
    return globals.platform().urls->openUrl(url) ? AddressLauncher::Outcome::Opened
                                                 : AddressLauncher::Outcome::Refused;
}

} // namespace

AddressLauncher::Outcome AddressLauncher::launchUrl(GlobalVariables& globals,
                                                    const QString& address) {
    // StrictMode makes a malformed address invalid rather than patched up, and the opener then
    // decides.
    if (address.startsWith("http"))
        return open(globals, QUrl(address, QUrl::StrictMode));
    if (address.startsWith("itms-apps"))
        return open(globals,
                    QUrl("https" + address.mid(int(qstrlen("itms-apps"))), QUrl::StrictMode));
    if (address.startsWith("appStore")) {
        const QStringList parts = address.split("://");
        if (parts.size() < 2)
            return Outcome::Ignored;
        return showAppStore(globals, parts[1]);
    }
    return Outcome::Ignored;
}

AddressLauncher::Outcome AddressLauncher::showAppStore(GlobalVariables& globals,
                                                       const QString& storeId) {
    if (storeId.isEmpty())
        return Outcome::Ignored;
    return open(globals, storeWebAddress(storeId));
}

QUrl AddressLauncher::storeWebAddress(const QString& storeId) {
    QUrl url;
    url.setScheme("https");
    url.setHost("apps.apple.com");
    // Percent-encoding keeps characters such as "/" or "?" in the id from changing the path or
    // adding a query.
    url.setPath("/us/app/id" + QString::fromLatin1(QUrl::toPercentEncoding(storeId)),
                QUrl::TolerantMode);
    url.setQuery("mt=8");
    return url;
}
