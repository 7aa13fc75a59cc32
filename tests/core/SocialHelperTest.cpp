/*
 * Tests the sharing path. ShareContent builds each network's texts and share addresses from an
 * article and a set of option bits. SocialHelper shows a share sheet and carries out the chosen
 * entry through an alert presenter, a URL opener and an analytics log, and DialogShareSheet is the
 * sheet shown on screen. Most tests install a Facade of recording fakes as SocialHelper's static
 * instance and call the static showSocial or shareApp. They then choose an entry on the recorded
 * sheet and inspect what was opened, alerted and logged. AnalyticsLog writes one JSON object per
 * line.
 */
#include "core/SocialHelper.h"
#include "core/AnalyticsLog.h"
#include "core/ShareContent.h"
#include "core/ShareTypes.h"
#include "platform/ManualClock.h"
#include "platform/RecordingAlertPresenter.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WaitFor.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The account line of an edition that has a WeChat account; none by default.
const QString kSuffix = QStringLiteral(" 微信号: QuilloryNews 每天英语都进步!");
// The timeline title carries this longer account line instead of kSuffix, as the last check of
// TheAccountLineNamesTheEditionsAccount shows.
const QString kTimelineSuffix = QStringLiteral(" 微信公众号: QuilloryNews 每天英语都进步!");

// Reads one JSON object per non-empty line. A missing file gives an empty list, so "nothing
// logged" and "no file" read the same.
QList<QJsonObject> readLog(const QString& path) {
    QList<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}

QString queryValue(const QUrl& url, const QString& key) {
    // Full decoding lets tests compare against plain text holding &, =, %, #, + and CJK
    // characters.
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

// A facade on recording parts, installed as the instance for the test.
struct Facade {
    // The config and every fake are members built before this body runs, so they exist when the
    // helper is made. The helper is declared last, so it is destroyed before them.
    explicit Facade(bool appOption2 = false, const QString& weChatAccountId = QString()) {
        config.bundleVersion = "1.0.0";
        config.makerSite = "http://127.0.0.1:8765";
        config.analyticsLogPath = dir.filePath("analytics.log");
        config.iconPath = "/resources/QuilloryIcon128.png";
        config.bundleIdentifier = "com.quillory.news";
        config.networksOfAppOption2 = appOption2;
        config.weChatAccountId = weChatAccountId;
        helper = std::make_unique<SocialHelper>(config, alerts, urls, sheet, clock);
        SocialHelper::setInstance(helper.get());
    }
    // The body runs before the members are destroyed, so the static instance is cleared while the
    // helper still exists.
    ~Facade() { SocialHelper::setInstance(nullptr); }
    QList<QJsonObject> log() const { return readLog(config.analyticsLogPath); }

    QTemporaryDir dir;
    SocialHelper::Config config;
    ManualClock clock;
    RecordingAlertPresenter alerts;
    RecordingUrlOpener urls;
    RecordingShareSheet sheet;
    std::unique_ptr<SocialHelper> helper;
};

// Opens nothing: the desktop could not hand the address on.
class RefusingUrlOpener : public UrlOpener {
public:
    // Both methods report failure, so every web or mail share fails.
    bool openUrl(const QUrl&) override { return false; }
    bool openMailUrl(const QUrl&) override { return false; }
};

} // namespace

TEST(ShareContent, TextsOfEachNetworkFollowTheOptionBits) {
    const QString text = "Learning Words";
    const QString link = "http://127.0.0.1:8765/a?id=1&x=2";
    // Without an account (the default) the account line is left out; the
    // brand is always the application's own name.
    struct Case {
        unsigned option;
        QString content;
        QString weibo;
    } cases[] = {
        {0, text, text + link},
        {3, text, text + link},
        {7, text, "I'm reading @Quillory " + text + link},
        {11, text, "@Quillory " + text + link},
        {12, text, "@Quillory I'm reading @Quillory " + text + link},
    };
    for (const Case& c : cases) {
        const ShareContent s = ShareContent::customSocialMessage(text, "Page Title", QString(),
                                                                 "http://x/p.jpg", c.option, link);
        EXPECT_EQ(s.content, c.content) << c.option;
        EXPECT_EQ(s.weiboText, c.weibo) << c.option;
        EXPECT_EQ(s.timelineTitle, c.content) << c.option;
        EXPECT_EQ(s.title, "Page Title");
        EXPECT_EQ(s.linkUrl, link);
        EXPECT_EQ(s.lineText, c.content);
        EXPECT_EQ(s.mailSubject, "Quillory");
        EXPECT_EQ(s.qqTitle, QStringLiteral("@Quillory 的神器"));
        EXPECT_EQ(s.description, QStringLiteral("使用学英语神器 @Quillory 发送"));
        // No shared text may contain any of the listed names or the account label when no account
        // is given, whatever the bits.
        for (const QString& shared :
             {s.content, s.weiboText, s.mailSubject, s.qqTitle, s.description, s.copyText()})
            for (const char* other : {"Pellmore", "Brisenda", "微信号"})
                EXPECT_FALSE(shared.contains(QString::fromUtf8(other)))
                    << c.option << ": " << shared.toStdString();
    }
}

// An edition with a WeChat account names it under option bit 1 only.
TEST(ShareContent, TheAccountLineNamesTheEditionsAccount) {
    const QString text = "Learning Words";
    const QString link = "http://x/a";
    const struct {
        unsigned option;
        QString content;
    } cases[] = {{0, text}, {3, text + kSuffix}, {7, text + kSuffix}, {12, text}};
    for (const auto& c : cases) {
        const ShareContent s = ShareContent::customSocialMessage(text, "S", QString(), QString(),
                                                                 c.option, link, "QuilloryNews");
        EXPECT_EQ(s.content, c.content) << c.option;
        EXPECT_EQ(s.lineText, c.content) << c.option;
        // The Weibo text still ends with the content, account line included, followed by the link.
        EXPECT_TRUE(s.weiboText.endsWith(c.content + link)) << c.option;
    }
    EXPECT_EQ(
        ShareContent::customSocialMessage(text, "S", QString(), QString(), 7, link, "QuilloryNews")
            .timelineTitle,
        text + kTimelineSuffix);
}

TEST(ShareContent, UnitPictureIsTheLocalFileWhenOneIsGiven) {
    // A local picture path is used over the remote picture address; without one, the address is
    // used.
    EXPECT_EQ(ShareContent::customSocialMessage("t", "s", "/p/icon.png", "http://x/p.jpg", 0, "")
                  .unitImagePath,
              "/p/icon.png");
    EXPECT_EQ(ShareContent::customSocialMessage("t", "s", QString(), "http://x/p.jpg", 0, "")
                  .unitImagePath,
              "http://x/p.jpg");
}

TEST(ShareContent, ShareAddressesDecodeBackToTheirUnits) {
    // Values that would break a query pasted as it is.
    const QString text = "Tom & Jerry = 100% #1 + 新闻?";
    const QString link = "http://127.0.0.1:8765/page?id=7&lang=zh";
    const ShareContent s = ShareContent::customSocialMessage(
        text, "A title & more", QString(), "http://127.0.0.1/p.jpg?a=1&b=2", 7, link);

    // Each network's address is checked by decoding its query items back to the exact ShareContent
    // fields.
    const QUrl weibo = s.webShareAddress(ShareTypes::SinaWeibo);
    EXPECT_EQ(weibo.host(), "service.weibo.com");
    EXPECT_EQ(queryValue(weibo, "title"), s.weiboText);
    EXPECT_EQ(queryValue(weibo, "pic"), s.imageUrl);

    const QUrl twitter = s.webShareAddress(ShareTypes::Twitter);
    EXPECT_EQ(twitter.host(), "twitter.com");
    EXPECT_EQ(queryValue(twitter, "text"), s.content);
    EXPECT_EQ(queryValue(twitter, "url"), link);

    const QUrl facebook = s.webShareAddress(ShareTypes::Facebook);
    EXPECT_EQ(facebook.host(), "www.facebook.com");
    EXPECT_EQ(queryValue(facebook, "u"), link);

    const QUrl qzone = s.webShareAddress(ShareTypes::QQSpace);
    EXPECT_EQ(queryValue(qzone, "url"), link);
    EXPECT_EQ(queryValue(qzone, "title"), "A title & more");
    EXPECT_EQ(queryValue(qzone, "summary"), s.content);
    EXPECT_EQ(queryValue(qzone, "pics"), s.imageUrl);

    const QUrl line = s.webShareAddress(ShareTypes::Line);
    EXPECT_EQ(line.host(), "line.me");
    // Line's address carries lineText as the whole query rather than as a named item, so the check
    // decodes the encoded query as a whole.
    EXPECT_EQ(QUrl::fromPercentEncoding(line.query(QUrl::FullyEncoded).toLatin1()), s.lineText);

    const QUrl mail = s.mailAddress();
    EXPECT_TRUE(UrlOpener::isMailAddress(mail)) << mail.toString().toStdString();
    EXPECT_EQ(queryValue(mail, "subject"), "Quillory");
    // The mail body is the content, a newline, then the link.
    EXPECT_EQ(queryValue(mail, "body"), s.content + "\n" + link);

    for (const QUrl& web : {weibo, twitter, facebook, qzone, line}) {
        EXPECT_TRUE(UrlOpener::isWebAddress(web)) << web.toString().toStdString();
        EXPECT_EQ(web.scheme(), "https");
    }
    // Networks without a web share address get none.
    EXPECT_TRUE(s.webShareAddress(ShareTypes::WeixiSession).isEmpty());
    EXPECT_TRUE(s.webShareAddress(ShareTypes::Evernote).isEmpty());
}

TEST(SocialHelper, ShareTypeNamesAndTheShareEvent) {
    Facade f;
    // names() holds 20 entries. Type 3 has no name and gives empty text, while -1 maps to the
    // catch-all name.
    EXPECT_EQ(ShareTypes::names().size(), 20);
    EXPECT_EQ(SocialHelper::getShareTypeString(42), "ShareTypeLine");
    EXPECT_EQ(SocialHelper::getShareTypeString(-1), "ShareTypeOther");
    EXPECT_EQ(SocialHelper::getShareTypeString(3), QString());

    SocialHelper::shareEvent(42, true);
    SocialHelper::shareEvent(3, true); // not in the table: not reported
    const QList<QJsonObject> log = f.log();
    // Only the named type produced a line.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0]["kind"].toString(), "event");
    EXPECT_EQ(log[0]["name"].toString(), "Share");
    EXPECT_EQ(log[0]["attributes"].toObject()["shareType"].toString(), "ShareTypeLine");
}

TEST(SocialHelper, FeatureBitTwoAddsQzoneAndLine) {
    auto typesOf = [](const SocialHelper& helper) {
        std::vector<int> types;
        for (const ShareSheetEntry& e : helper.shareEntries())
            types.push_back(e.shareType);
        return types;
    };
    Facade off(false);
    // Without networksOfAppOption2 the sheet offers these five entries in this order; with it,
    // QQSpace and Line come after Facebook.
    EXPECT_EQ(typesOf(*off.helper),
              (std::vector<int>{ShareTypes::SinaWeibo, ShareTypes::Twitter, ShareTypes::Facebook,
                                ShareTypes::Mail, ShareTypes::Copy}));
    Facade on(true);
    EXPECT_EQ(typesOf(*on.helper),
              (std::vector<int>{ShareTypes::SinaWeibo, ShareTypes::Twitter, ShareTypes::Facebook,
                                ShareTypes::QQSpace, ShareTypes::Line, ShareTypes::Mail,
                                ShareTypes::Copy}));
    for (const ShareSheetEntry& e : on.helper->shareEntries())
        EXPECT_FALSE(e.title.isEmpty());
}

TEST(SocialHelper, CopyPutsTextAndLinkOnTheClipboardAndCountsTheShare) {
    Facade f;
    QWidget anchor;
    SocialHelper::showSocial(&anchor, "An article", "Title", QString(), "http://x/p.jpg",
                             "http://x/a.html", 7, 15);
    ASSERT_EQ(f.sheet.shown.size(), 1u);
    EXPECT_EQ(f.sheet.shown[0].anchor, &anchor);
    EXPECT_EQ(f.sheet.shown[0].title, "Share with friends");
    ASSERT_TRUE(f.sheet.choose(ShareTypes::Copy));

    // Copy puts the content and the link on the clipboard, separated by a newline. It then shows
    // one success alert with a single OK button and logs the share.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "An article\nhttp://x/a.html");
    ASSERT_EQ(f.alerts.shown.size(), 1u);
    EXPECT_EQ(f.alerts.last()->title, "Share Successed!");
    EXPECT_EQ(f.alerts.last()->message, QString());
    EXPECT_EQ(f.alerts.last()->buttonTitles(), QStringList{"OK"});
    const QList<QJsonObject> log = f.log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0]["attributes"].toObject()["shareType"].toString(), "ShareTypeCopy");
}

TEST(SocialHelper, TheEditionsAccountReachesTheCopiedText) {
    Facade f(false, "QuilloryNews");
    SocialHelper::showSocial(nullptr, "An article", "Title", QString(), "http://x/p.jpg",
                             "http://x/a.html", 7, 15);
    ASSERT_TRUE(f.sheet.choose(ShareTypes::Copy));
    // Option 7 includes bit value 2, so the copied content carries the account line before the
    // newline and the link.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "An article" + kSuffix + "\nhttp://x/a.html");
}

TEST(SocialHelper, NetworksOpenTheirShareAddressesAndMailADraft) {
    Facade f(true);
    SocialHelper::showSocial(nullptr, "Text", "Title", QString(), "http://x/p.jpg",
                             "http://x/a.html", 3, 15);
    ASSERT_TRUE(f.sheet.choose(ShareTypes::Line));
    ASSERT_TRUE(f.sheet.choose(ShareTypes::Mail));
    // Both shares went through the recording opener in the order chosen; Mail opened a mailto
    // address, not a web one.
    ASSERT_EQ(f.urls.opened.size(), 2u);
    EXPECT_EQ(f.urls.opened[0].host(), "line.me");
    EXPECT_EQ(f.urls.opened[1].scheme(), "mailto");
    ASSERT_EQ(f.log().size(), 2);
    EXPECT_EQ(f.log()[0]["attributes"].toObject()["shareType"].toString(), "ShareTypeLine");
    EXPECT_EQ(f.log()[1]["attributes"].toObject()["shareType"].toString(), "ShareTypeMail");
}

TEST(SocialHelper, AFailedShareTellsWhyAndCountsNothing) {
    QTemporaryDir dir;
    SocialHelper::Config config;
    config.analyticsLogPath = dir.filePath("analytics.log");
    ManualClock clock;
    RecordingAlertPresenter alerts;
    RefusingUrlOpener urls;
    RecordingShareSheet sheet;
    // Built without the Facade because this test needs the refusing opener; the config is left at
    // its defaults apart from the log path.
    SocialHelper helper(config, alerts, urls, sheet, clock);
    SocialHelper::setInstance(&helper);
    SocialHelper::showSocial(nullptr, "<b>Text</b>", "Title", QString(), QString(), "http://x", 7,
                             15);
    ASSERT_TRUE(sheet.choose(ShareTypes::Twitter));
    // The instance is cleared right after the choice, so the checks below use only recorded state.
    SocialHelper::setInstance(nullptr);

    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.last()->title, "Share Failed!");
    EXPECT_EQ(alerts.last()->message,
              QStringLiteral("Error Description：The browser could not be opened."));
    EXPECT_EQ(alerts.last()->buttonTitles(), QStringList{"OK"});
    // A failed share writes no analytics line, so there is nothing to read.
    EXPECT_TRUE(readLog(config.analyticsLogPath).isEmpty());
}

TEST(SocialHelper, AShareSucceedsOnlyWhenAProgramTookItsAddress) {
    // The desktop's launcher starts either way; its answer says whether a
    // browser or mail program was there.
    struct Case {
        int shareType;
        const char* launcherExit;
        QString title;
        QString message;
    };
    const Case cases[] = {
        {ShareTypes::Twitter, "exit 0", "Share Successed!", QString()},
        {ShareTypes::Twitter, "exit 3", "Share Failed!",
         QStringLiteral("Error Description：The browser could not be opened.")},
        {ShareTypes::Facebook, "exit 3", "Share Failed!",
         QStringLiteral("Error Description：The browser could not be opened.")},
        {ShareTypes::Mail, "exit 0", "Share Successed!", QString()},
        {ShareTypes::Mail, "exit 3", "Share Failed!",
         QStringLiteral("Error Description：The mail program could not be opened.")},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString launcher = dir.filePath("xdg-open");
        // Writes an executable shell script that only exits with the case's status;
        // DesktopUrlOpener is given its path as the launcher to run.
        ASSERT_TRUE(
            TestFiles::writeProgram(launcher, QByteArray("#!/bin/sh\n") + c.launcherExit + "\n"));
        SocialHelper::Config config;
        config.analyticsLogPath = dir.filePath("analytics.log");
        ManualClock clock;
        RecordingAlertPresenter alerts;
        DesktopUrlOpener urls(clock, launcher);
        RecordingShareSheet sheet;
        SocialHelper helper(config, alerts, urls, sheet, clock);
        SocialHelper::setInstance(&helper);
        SocialHelper::showSocial(nullptr, "Text", "Title", QString(), QString(), "http://x/a", 7,
                                 15);
        ASSERT_TRUE(sheet.choose(c.shareType));
        // The launcher's answer arrives later, so the test waits for an alert before clearing the
        // instance.
        const bool answered = waitFor([&] { return !alerts.shown.empty(); });
        SocialHelper::setInstance(nullptr);

        ASSERT_TRUE(answered) << c.shareType << " " << c.launcherExit;
        EXPECT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.last()->title, c.title) << c.shareType << " " << c.launcherExit;
        EXPECT_EQ(alerts.last()->message, c.message) << c.shareType << " " << c.launcherExit;
        // Only a share that went somewhere is counted.
        EXPECT_EQ(readLog(config.analyticsLogPath).size(), c.message.isEmpty() ? 1 : 0);
    }
}

TEST(SocialHelper, SharingTheApplicationUsesItsLinkTextsAndIcon) {
    Facade f;
    f.config.bundleIdentifier = "com.quillory.news";
    SocialHelper::shareApp(nullptr);
    ASSERT_EQ(f.sheet.shown.size(), 1u);
    ASSERT_TRUE(f.sheet.choose(ShareTypes::SinaWeibo));
    ASSERT_EQ(f.urls.opened.size(), 1u);
    // The share link is makerSite plus "/download/?bundleIdentifier=" and the identifier. The
    // picture is makerSite plus "/images/" and the file name from iconPath.
    const QString link = "http://127.0.0.1:8765/download/?bundleIdentifier=com.quillory.news";
    const QString text = QStringLiteral("最新双语音频/视频,学英语练听力同时了解新闻实事.");
    // The Weibo title has the same layout option 11 gives above: the mention, then the text, then
    // the link.
    EXPECT_EQ(queryValue(f.urls.opened[0], "title"), "@Quillory " + text + link);
    EXPECT_EQ(queryValue(f.urls.opened[0], "pic"),
              "http://127.0.0.1:8765/images/QuilloryIcon128.png");
}

TEST(AnalyticsLog, TimedEventsAndPageViewsAreWrittenWhenTheyEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath("analytics.log");
    ManualClock clock;
    {
        // Each line records the version given here.
        AnalyticsLog log(path, clock, "2.5");
        log.beginLogPageView("Home");
        log.beginEvent("PlayAudio");
        clock.advance(1500);
        log.endEvent("PlayAudio");
        log.endEvent("PlayRadio"); // never begun: nothing to write
        log.event("Share", {{"shareType", "ShareTypeCopy"}});
        clock.advance(2000);
        log.endLogPageView("Home");
        // Three lines exist at this point. They are the timed event written at its end, the plain
        // event written at once, and the Home page view written when it ended.
        EXPECT_EQ(readLog(path).size(), 3);
        log.beginLogPageView("ArticleReader");
        clock.advance(4000);
        // Going away with the page still open writes it.
    }
    const QList<QJsonObject> lines = readLog(path);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0]["kind"].toString(), "timedEvent");
    EXPECT_EQ(lines[0]["name"].toString(), "PlayAudio");
    // PlayAudio spans the first advance, 1.5 s; Home spans both, 1500 + 2000 ms = 3.5 s.
    EXPECT_DOUBLE_EQ(lines[0]["duration"].toDouble(), 1.5);
    EXPECT_EQ(lines[0]["version"].toString(), "2.5");
    EXPECT_EQ(
        lines[0]["time"].toString(),
        QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC).toString(Qt::ISODateWithMs));
    EXPECT_EQ(lines[1]["kind"].toString(), "event");
    EXPECT_EQ(lines[1]["attributes"].toObject()["shareType"].toString(), "ShareTypeCopy");
    EXPECT_EQ(lines[2]["kind"].toString(), "pageView");
    EXPECT_EQ(lines[2]["name"].toString(), "Home");
    EXPECT_DOUBLE_EQ(lines[2]["duration"].toDouble(), 3.5);
    EXPECT_FALSE(lines[2].contains("closedAtQuit"));
    EXPECT_EQ(lines[3]["name"].toString(), "ArticleReader");
    EXPECT_DOUBLE_EQ(lines[3]["duration"].toDouble(), 4.0);
    // ArticleReader was still open when the log was destroyed, so it was written then, 4.0 s long
    // and marked closedAtQuit. Pages ended normally carry no such field.
    EXPECT_TRUE(lines[3]["closedAtQuit"].toBool());
}

TEST(AnalyticsLog, AnUnwritableFileLosesOnlyTheLine) {
    ManualClock clock;
    // A folder that does not exist makes every write fail; the calls still return and the file is
    // never created.
    AnalyticsLog log("/nonexistent-folder/analytics.log", clock, "1");
    log.event("Share", {});
    log.beginEvent("PlayVideo");
    log.endEvent("PlayVideo");
    EXPECT_FALSE(QFile::exists(log.path()));
}

TEST(ShareSheetDialog, TheChosenEntryIsReportedOnceAndCancelReportsNone) {
    QWidget window;
    window.resize(400, 300);
    auto* anchor = new QWidget(&window);
    window.show();
    DialogShareSheet sheet;
    QList<int> chosen;
    sheet.show(anchor, QRect(), "Share with friends", {{21, "Copy"}, {18, "Mail"}},
               [&](int type) { chosen << type; });
    // Buttons are matched by accessible name and only while visible, so a closed sheet yields
    // nullptr.
    auto buttonNamed = [&](const QString& name) -> QPushButton* {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->accessibleName() == name && b->isVisible())
                return b;
        return nullptr;
    };
    ASSERT_NE(buttonNamed("Mail"), nullptr);
    buttonNamed("Mail")->click();
    // Choosing Mail reports its type, 18, once and closes the sheet.
    EXPECT_EQ(chosen, QList<int>{18});
    EXPECT_EQ(buttonNamed("Mail"), nullptr); // the sheet closed

    sheet.show(anchor, QRect(), "Share with friends", {{21, "Copy"}},
               [&](int type) { chosen << type; });
    ASSERT_NE(buttonNamed("Cancel"), nullptr);
    // Cancel closes the sheet without reporting, so the list still holds only the earlier 18.
    buttonNamed("Cancel")->click();
    EXPECT_EQ(chosen, QList<int>{18});
}
