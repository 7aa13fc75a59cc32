#include "platform/UrlOpener.h"

#include <QDesktopServices>

bool UrlOpener::isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

bool UrlOpener::isMailAddress(const QUrl& url) {
    return url.isValid() && url.scheme().toLower() == "mailto" && url.host().isEmpty() &&
           url.userInfo().isEmpty() && (!url.path().isEmpty() || url.hasQuery());
}

bool DesktopUrlOpener::openMailUrl(const QUrl& url) {
    if (!isMailAddress(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    if (!isWebAddress(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool RecordingUrlOpener::openUrl(const QUrl& url) {
    if (!isWebAddress(url) || !programsFound)
        return false;
    opened.push_back(url);
    return true;
}

bool RecordingUrlOpener::openMailUrl(const QUrl& url) {
    if (!isMailAddress(url) || !programsFound)
        return false;
    opened.push_back(url);
    return true;
}
