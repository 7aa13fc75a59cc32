#pragma once

#include <QUrl>
#include <vector>

// Opens an address in the desktop's browser. Implementations open http and
// https addresses only and answer whether the address was handed on.
// openMailUrl() hands a "mailto:" address to the desktop's mail program and
// refuses everything else; it is kept apart so that no caller of openUrl()
// reaches the mail program by accident.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openMailUrl(const QUrl& url) = 0;
    static bool isWebAddress(const QUrl& url);
    // "mailto:" with nothing of a host, and a recipient or a subject and body
    // (a draft the user addresses in the mail program).
    static bool isMailAddress(const QUrl& url);
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    bool openMailUrl(const QUrl& url) override;
};

class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    bool openMailUrl(const QUrl& url) override;
    std::vector<QUrl> opened; // web and mail addresses, in order
    // False: a desktop without a browser or mail program; nothing opens.
    bool programsFound = true;
};
