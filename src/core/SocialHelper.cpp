/*
 * Routes sharing and analytics through one installed instance; each static operation looks up
 * g_instance and does nothing when none is set. showSocial composes a ShareContent and present
 * opens the sheet. The chosen entry reaches shareChosen, which either copies text to the clipboard
 * or hands a mail or web share address to the URL opener. The outcome shows an alert and, on
 * success only, records a "Share" event.
 */
#include "core/SocialHelper.h"

#include "core/ShareTypes.h"
#include "platform/AlertView.h"
#include "platform/Localization.h"
#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

namespace {
// Set only through setInstance and not owned here; the destructor clears it only when it points at
// that object.
SocialHelper* g_instance = nullptr;
} // namespace

SocialHelper::SocialHelper(Config config, AlertPresenter& alerts, UrlOpener& urls,
                           ShareSheet& sheet, const Clock& clock, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_alerts(alerts), m_urls(urls), m_sheet(sheet),
      m_analytics(m_config.analyticsLogPath, clock, m_config.bundleVersion) {
    // Quitting may skip destructors; what is open is written before that.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_analytics.closeOpen(); });
}

SocialHelper::~SocialHelper() {
    if (g_instance == this)
        g_instance = nullptr;
}

SocialHelper* SocialHelper::getInstance() {
    return g_instance;
}

void SocialHelper::setInstance(SocialHelper* instance) {
    g_instance = instance;
}

void SocialHelper::event(const QString& name, const QVariantMap& attributes) {
    if (g_instance)
        g_instance->m_analytics.event(name, attributes);
}

void SocialHelper::beginEvent(const QString& name) {
    if (g_instance)
        g_instance->m_analytics.beginEvent(name);
}

void SocialHelper::endEvent(const QString& name) {
    if (g_instance)
        g_instance->m_analytics.endEvent(name);
}

void SocialHelper::beginLogPageView(const QString& page) {
    if (g_instance)
        g_instance->m_analytics.beginLogPageView(page);
}

void SocialHelper::endLogPageView(const QString& page) {
    if (g_instance)
        g_instance->m_analytics.endLogPageView(page);
}

void SocialHelper::showSocial(QWidget* view, const QString& text, const QString& title,
                              const QString& imagePath, const QString& imageUrl,
                              const QString& linkUrl, unsigned option, unsigned arrowDirect,
                              const QRect& anchorRect) {
    // arrowDirect has no effect on this desktop sheet.
    Q_UNUSED(arrowDirect)
    if (!g_instance)
        return;
    // An empty image path is replaced by the configured icon before composing, so the per-network
    // picture is the icon file.
    const QString path = imagePath.isEmpty() ? g_instance->m_config.iconPath : imagePath;
    g_instance->present(view, anchorRect,
                        ShareContent::customSocialMessage(text, title, path, imageUrl, option,
                                                          linkUrl,
                                                          g_instance->m_config.weChatAccountId));
}

void SocialHelper::shareApp(QWidget* view) {
    if (!g_instance)
        return;
    const Config& c = g_instance->m_config;
    // The identifier is percent-encoded because it is placed inside a query.
    const QString link = c.makerSite + "/download/?bundleIdentifier=" +
                         QString::fromLatin1(QUrl::toPercentEncoding(c.bundleIdentifier));
    showSocial(view, LocalizedFormat("最新双语音频/视频,学英语练听力同时了解新闻实事."),
               '@' + LocalizedFormat(ShareContent::kBrandName) +
                   QStringLiteral(" App, 这可是学英语练听力神器啊!"),
               QString(), c.makerSite + "/images/" + kIconName, link, 11, 15);
}

void SocialHelper::shareEvent(int shareType, bool successed) {
    // The success flag is not read; the share is reported either way.
    Q_UNUSED(successed)
    if (g_instance)
        g_instance->reportShare(shareType);
}

void SocialHelper::reportShare(int shareType) {
    const QString name = getShareTypeString(shareType);
    // Types missing from the table record no event.
    if (!name.isEmpty())
        m_analytics.event("Share", {{"shareType", name}});
}

QString SocialHelper::getShareTypeString(int shareType) {
    // The lookup goes by decimal text, so 42 becomes "42"; a missing key gives an empty string.
    return ShareTypes::names().value(QString::number(shareType));
}

std::vector<ShareSheetEntry> SocialHelper::shareEntries() const {
    std::vector<ShareSheetEntry> entries{
        {ShareTypes::SinaWeibo, localized("Sina Weibo")},
        {ShareTypes::Twitter, localized("Twitter")},
        {ShareTypes::Facebook, localized("Facebook")},
    };
    // Qzone and Line appear only under this flag, placed between Facebook and Mail.
    if (m_config.networksOfAppOption2) {
        entries.push_back({ShareTypes::QQSpace, localized("Qzone")});
        entries.push_back({ShareTypes::Line, localized("Line")});
    }
    entries.push_back({ShareTypes::Mail, localized("Mail")});
    entries.push_back({ShareTypes::Copy, localized("Copy")});
    return entries;
}

void SocialHelper::present(QWidget* view, const QRect& anchorRect, const ShareContent& content) {
    // The sheet may answer after the helper is gone; the QPointer turns that answer into a no-op.
    // The content is captured by value, so it lives as long as the callback does.
    QPointer<SocialHelper> self(this);
    m_sheet.show(view, anchorRect, LocalizedFormat("Share with friends"), shareEntries(),
                 [self, content](int shareType) {
                     if (self)
                         self->shareChosen(shareType, content);
                 });
}

void SocialHelper::shareChosen(int shareType, const ShareContent& content) {
    if (shareType == ShareTypes::Copy) {
        // The clipboard can be missing, which is reported as a failed share.
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(content.copyText());
            shareSucceeded(shareType);
        } else {
            shareFailed(localized("The clipboard is not available."));
        }
        return;
    }
    // Success only once a program has taken the address.
    QPointer<SocialHelper> self(this);
    const bool mail = shareType == ShareTypes::Mail;
    // The opener reports asynchronously, so the same QPointer guard is needed here.
    auto outcome = [self, shareType, mail](bool opened) {
        if (!self)
            return;
        if (opened)
            self->shareSucceeded(shareType);
        else
            self->shareFailed(mail ? localized("The mail program could not be opened.")
                                   : localized("The browser could not be opened."));
    };
    // Any type other than Mail goes to webShareAddress, which is an empty address for types it has
    // no case for.
    if (mail)
        m_urls.openMailUrlAndReport(content.mailAddress(), outcome);
    else
        m_urls.openUrlAndReport(content.webShareAddress(shareType), outcome);
}

void SocialHelper::shareFailed(const QString& description) {
    m_alerts.show(AlertView::make(LocalizedFormat("Share Failed!"),
                                  LocalizedFormat("Error Description：%@", description),
                                  LocalizedFormat("OK")));
}

void SocialHelper::shareSucceeded(int shareType) {
    m_alerts.show(
        AlertView::make(LocalizedFormat("Share Successed!"), QString(), LocalizedFormat("OK")));
    // Only a success counts toward the "Share" event.
    reportShare(shareType);
}
