#pragma once

#include "core/AnalyticsLog.h"
#include "core/ShareContent.h"
#include "platform/ShareSheet.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <vector>

class AlertPresenter;
class Clock;
class QWidget;
class UrlOpener;

// The one place where the application shares and counts: the share sheet
// with the content composed per network, the result alerts and the "Share"
// event, and the usage-analytics operations (a local AnalyticsLog).
// Start-up makes the one instance and installs it; the class operations act
// on it and do nothing while none is installed (tests of single screens).
// Main thread only.
class SocialHelper : public QObject {
    Q_OBJECT
public:
    // The application's icon as shares show it: a resource of that name, and
    // the same picture under "/images/" on the maker's site.
    static constexpr const char* kIconName = "QuilloryIcon128.png";

    struct Config {
        QString bundleVersion;
        QString makerSite;        // the web site the application's links point at
        QString analyticsLogPath; // the analytics file in the data folder
        QString iconPath;         // the picture of shares made without one
        QString bundleIdentifier;
        QString weChatAccountId;           // the edition's public WeChat account, or none
        bool networksOfAppOption2 = false; // server feature bit 2: Qzone and Line
    };

    SocialHelper(Config config, AlertPresenter& alerts, UrlOpener& urls, ShareSheet& sheet,
                 const Clock& clock, QObject* parent = nullptr);
    ~SocialHelper() override;

    static SocialHelper* getInstance();
    static void setInstance(SocialHelper* instance);

    // ---- class operations ----
    static void event(const QString& name, const QVariantMap& attributes);
    static void beginEvent(const QString& name);
    static void endEvent(const QString& name);
    static void beginLogPageView(const QString& page);
    static void endLogPageView(const QString& page);
    // `imagePath` empty: the application's icon. `arrowDirect` places the
    // sheet on a tablet; a desktop sheet opens at `anchorRect` in `view` (the
    // whole view when empty), inside the window.
    static void showSocial(QWidget* view, const QString& text, const QString& title,
                           const QString& imagePath, const QString& imageUrl,
                           const QString& linkUrl, unsigned option, unsigned arrowDirect,
                           const QRect& anchorRect = QRect());
    static void shareApp(QWidget* view);
    static void shareEvent(int shareType, bool successed);
    // The name of a share type, or empty for one not in the table.
    static QString getShareTypeString(int shareType);

    // The ways this desktop offers, in sheet order. WeChat, QQ and Evernote
    // need their own client programs and are never offered.
    std::vector<ShareSheetEntry> shareEntries() const;
    AnalyticsLog& analytics() { return m_analytics; }
    const Config& config() const { return m_config; }

private:
    void present(QWidget* view, const QRect& anchorRect, const ShareContent& content);
    void shareChosen(int shareType, const ShareContent& content);
    void shareFailed(const QString& description);
    void shareSucceeded(int shareType);
    void reportShare(int shareType);

    Config m_config;
    AlertPresenter& m_alerts;
    UrlOpener& m_urls;
    ShareSheet& m_sheet;
    AnalyticsLog m_analytics;
};
