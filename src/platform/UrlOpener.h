#pragma once

#include <QUrl>
#include <vector>

// Opens an address in the desktop's browser. Implementations open http and
// https addresses only and answer whether the address was handed on.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    static bool isWebAddress(const QUrl& url);
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    std::vector<QUrl> opened;
};
