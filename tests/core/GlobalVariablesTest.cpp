/*
 * Exercises GlobalVariables, the start-up object for settings, site addresses, device facts,
 * counters, network state, the idle timer and backup marks, each against a fresh TestEnvironment.
 * Most tests use env.startGlobals(), which returns the running instance. A few construct
 * GlobalVariables on env.platform() and call startUp() themselves, to check behaviour when no
 * instance is installed. Settings live in userSettings.plist in the documents folder, and the
 * helpers read that file back so assertions can tell what was saved from what is held in memory.
 * Static calls such as isShowAdvertising answer from settings set on g, so they are checked only
 * after startGlobals.
 */
#include "core/GlobalVariables.h"
#include "platform/ObservingEvent.h"
#include "platform/Plist.h"
#include "platform/ProgressHud.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <type_traits>

namespace {

// Reads the plist from disk; a missing or unreadable file becomes an invalid QVariant and so an
// empty map.
QVariantMap readSettingsFile(const TestEnvironment& env) {
    return Plist::readFile(env.documents() + "/userSettings.plist").value_or(QVariant()).toMap();
}

// Looks up group and key in the map read from disk, so assertions check what was written rather
// than what the running instance holds.
QVariant fileItemValue(const TestEnvironment& env, const QString& group, const QString& key) {
    return SettingsStore::itemValue(readSettingsFile(env), group, key, SettingType::Any);
}

} // namespace

// A language maps to an option only when it matches a code whole and without regard to case:
// zh-Hans and ZH-HANS give index 1, while zh-Hans-CN and fr fall back to index 0, en.
TEST(GlobalVariablesStart, FirstStartPicksTheTranslationLanguageOfTheSystem) {
    // The default options are en, zh-hans, zh-hant, ja; the first is the default.
    struct Case {
        const char* systemLanguage;
        qint64 index;
        const char* code;
    } cases[] = {
        {"zh-Hans", 1, "zh-hans"}, {"ZH-HANS", 1, "zh-hans"}, {"zh-Hant", 2, "zh-hant"},
        {"ja", 3, "ja"},           {"zh-Hans-CN", 0, "en"},   {"fr", 0, "en"},
    };
    for (const Case& c : cases) {
        // Each case needs its own environment, so that no settings file from an earlier case turns
        // it into a later start.
        TestEnvironment env;
        env.device.preferredLanguage = c.systemLanguage;
        GlobalVariables& g = env.startGlobals();
        EXPECT_EQ(g.getSettingItemValue("general", "translationLanguage", {}, SettingType::Number),
                  c.index)
            << c.systemLanguage;
        EXPECT_EQ(g.sites().stringTranslationLanguage, c.code) << c.systemLanguage;
        // The first start saves at once, with the device identifier.
        EXPECT_EQ(fileItemValue(env, "general", "translationLanguage"), c.index);
        EXPECT_EQ(fileItemValue(env, "system", "deviceUUID"), "TEST-DEVICE-0001");
    }
}

// A second start on the same files must read the saved language, flag and UUID instead of deriving
// them again: the system language and device identifier both change, yet ja and the first UUID
// come back.
TEST(GlobalVariablesStart, LaterStartsKeepTheSavedSettings) {
    TestEnvironment env;
    {
        env.device.preferredLanguage = "ja";
        auto& g = env.startGlobals();
        EXPECT_EQ(g.registration().stringUUID, "TEST-DEVICE-0001");
        // Setting a value is not enough on its own; saveUserData(1) writes it so that the second
        // start can read it.
        g.setSettingItemValue("general", "translation", {}, false);
        g.saveUserData(1);
    }
    // Another start with another system language and another device id.
    TestEnvironment again;
    // Copying env.device and then changing two fields keeps every other device fact the same as in
    // the first start.
    again.device = env.device;
    again.device.preferredLanguage = "zh-Hans";
    again.device.deviceIdentifier = "OTHER";
    GlobalVariables g(again.platform());
    g.startUp();
    EXPECT_EQ(g.sites().stringTranslationLanguage, "ja");
    EXPECT_EQ(g.getSettingItemValue("general", "translation", {}, SettingType::Number), false);
    EXPECT_EQ(g.registration().stringUUID, "TEST-DEVICE-0001");
    // followed must come back as a map after the round trip through the plist.
    EXPECT_EQ(g.settings().userSettings.value("followed").metaType().id(), QMetaType::QVariantMap);
}

// A truncated file and one nested 200000 arrays deep both count as unreadable. The bytes are moved
// aside unchanged to userSettings.plist.unreadable, a store is still set up, and the defaults for
// the system language (index 2 for zh-Hant) are written in place.
TEST(GlobalVariablesStart, BrokenSettingsFileIsKeptAndTheDefaultsAreSaved) {
    const QByteArray deep = "<plist><array>" + QByteArray("<array>").repeated(200000) +
                            QByteArray("</array>").repeated(200000) + "</array></plist>";
    const QByteArray cases[] = {"<plist><dict><key>general", deep};
    for (const QByteArray& broken : cases) {
        // Only the first 40 bytes label the trace, since the deep case runs to megabytes.
        SCOPED_TRACE(broken.left(40).toStdString());
        TestEnvironment env;
        const QString path = env.documents() + "/userSettings.plist";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(broken);
        }
        env.device.preferredLanguage = "zh-Hant";
        GlobalVariables& g = env.startGlobals();
        EXPECT_TRUE(g.settings().hasSettingsStore);
        EXPECT_EQ(g.sites().stringTranslationLanguage, "zh-hant");
        QFile kept(path + ".unreadable");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), broken);
        EXPECT_EQ(fileItemValue(env, "general", "translationLanguage"), qint64(2));
    }
}

// A file that parses but holds the wrong types is handled like a broken one. Here that means a
// string for the language index and a list for system. The original bytes are kept aside and the
// defaults replace the file whole, so the language is back to 0 and general is stored as a list.
TEST(GlobalVariablesStart, SettingsOfTheWrongTypesAreKeptBeforeTheDefaultsAreSaved) {
    TestEnvironment env;
    const QString path = env.documents() + "/userSettings.plist";
    const QVariantMap wrong{
        {"general", QVariantMap{{"translationLanguage", "ja"}}},
        {"system", QVariantList{QVariantMap{{"key", "deviceUUID"}, {"value", "MY-OWN-ID"}}}},
        {"followed", QVariantMap{{"voaSE", true}}}};
    // Written through Plist so the file itself is valid and only the types are wrong.
    ASSERT_TRUE(Plist::writeFile(path, wrong));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();

    GlobalVariables& g = env.startGlobals();
    EXPECT_TRUE(g.settings().hasSettingsStore);
    QFile kept(path + ".unreadable");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original);
    // The new file is the defaults', written whole.
    EXPECT_EQ(fileItemValue(env, "general", "translationLanguage"), qint64(0));
    EXPECT_EQ(readSettingsFile(env).value("general").typeId(), QMetaType::QVariantList);
}

// When a folder sits at the settings path no store exists. Reads give null, and a write reports
// true but changes nothing. A save leaves the folder in place, while the device identifier and the
// default address still work.
TEST(GlobalVariablesStart, WithoutAStoreReadsGiveNoneAndNothingIsWritten) {
    TestEnvironment env;
    const QString path = env.documents() + "/userSettings.plist";
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    GlobalVariables& g = env.startGlobals();
    EXPECT_FALSE(g.settings().hasSettingsStore);
    EXPECT_TRUE(g.getSettingItemValue("general", "translation", {}, SettingType::Any).isNull());
    EXPECT_TRUE(g.setSettingItemValue("general", "translation", {}, true));
    EXPECT_TRUE(g.getSettingItemValue("general", "translation", {}, SettingType::Any).isNull());
    g.saveUserData(1);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(g.registration().stringUUID, "TEST-DEVICE-0001");
    EXPECT_EQ(g.sites().stringQuilloryUrl, "http://127.0.0.1:8765/quillory");
}

// startUp on a directly constructed object leaves the global instance unset. A second call must
// not reset the settings, as the value set between the two calls survives.
TEST(GlobalVariablesStart, StartUpRunsOnceAndLeavesTheInstanceToTheCaller) {
    TestEnvironment env;
    GlobalVariables g(env.platform());
    g.startUp();
    EXPECT_EQ(GlobalVariables::getInstance(), nullptr);
    g.setSettingItemValue("general", "translation", {}, false);
    g.startUp();
    EXPECT_EQ(g.getSettingItemValue("general", "translation", {}, SettingType::Number), false);
}

// The time zone is kept as the offset in seconds written as text, and both folder paths are
// absolute with a trailing slash.
TEST(GlobalVariablesStart, FactsComeFromTheDevice) {
    TestEnvironment env;
    env.device.timeZoneOffsetSeconds = -18000;
    env.device.model = "Think Pad X1";
    GlobalVariables& g = env.startGlobals();
    EXPECT_EQ(g.device().stringTimeZone, "-18000");
    // Kept raw; requests encode it when they send it.
    EXPECT_EQ(g.device().stringModel, "Think Pad X1");
    EXPECT_EQ(g.device().stringDocumentPath, QDir(env.documents()).absolutePath() + "/");
    EXPECT_EQ(g.device().stringCachesPath, QDir(env.caches()).absolutePath() + "/");
    // The list of setting groups comes out as the single group general.
    EXPECT_EQ(g.settings().settingsList, QStringList{"general"});
}

// Trailing slashes are trimmed from each site. With no sites the local default is used, and a
// single site is repeated, so each case gives two entries. The Quillory address is the first entry
// plus /quillory, the base is the first entry, and no proxy is set.
TEST(GlobalVariablesAddresses, DerivedFromTheMainSite) {
    struct Case {
        QStringList sites;
        QStringList expected;
    } cases[] = {
        {{}, {"http://127.0.0.1:8765", "http://127.0.0.1:8765"}},
        {{"http://one.example/"}, {"http://one.example", "http://one.example"}},
        {{"http://one.example", "https://two.example//"},
         {"http://one.example", "https://two.example"}},
    };
    for (const Case& c : cases) {
        TestEnvironment env;
        env.sites = c.sites;
        GlobalVariables& g = env.startGlobals();
        EXPECT_EQ(g.sites().alternativeSites, c.expected);
        EXPECT_EQ(g.sites().stringQuilloryUrl, c.expected[0] + "/quillory");
        EXPECT_EQ(g.sites().stringBaseUrl, c.expected[0]);
        EXPECT_TRUE(g.sites().stringProxyBaseUrl.isEmpty());
    }
}

// Language and bundle identifier are percent-encoded as query values: & becomes %26 and = becomes
// %3D, so the identifier cannot add parameters of its own.
TEST(GlobalVariablesAddresses, FullVersionAddressEncodesItsValues) {
    TestEnvironment env;
    env.device.preferredLanguage = "zh-Hans";
    env.device.bundleIdentifier = "com.quillory.voase&x=1";
    GlobalVariables& g = env.startGlobals();
    EXPECT_EQ(g.sites().stringFullVersionUrl,
              "http://127.0.0.1:8765/quillory/download.php?language=zh-Hans"
              "&BundleId=com.quillory.voase%26x%3D1");
}

// loadSetting with the second site moves both the Quillory and base addresses to it, and the next
// saveUserData puts them back on the first site.
TEST(GlobalVariablesAddresses, FailOverLastsUntilTheNextSave) {
    TestEnvironment env;
    env.sites = {"http://main.example", "http://second.example"};
    GlobalVariables& g = env.startGlobals();
    g.loadSetting("http://second.example");
    EXPECT_EQ(g.sites().stringQuilloryUrl, "http://second.example/quillory");
    EXPECT_EQ(g.sites().stringBaseUrl, "http://second.example");
    g.setSettingItemValue("system", "lastUpdate", {}, "2024-01-01 00:00:00");
    g.saveUserData(1);
    EXPECT_EQ(g.sites().stringQuilloryUrl, "http://main.example/quillory");
    EXPECT_EQ(g.sites().stringBaseUrl, "http://main.example");
}

// With a proxy stored, failing over moves only the Quillory address while the base stays on the
// main site. The same holds on a later start that reads the proxy from the file.
TEST(GlobalVariablesAddresses, StoredProxyKeepsTheBase) {
    TestEnvironment env;
    env.sites = {"http://main.example", "http://second.example"};
    GlobalVariables& g = env.startGlobals();
    g.setSettingItemValue("system", "proxyBaseUrl", {}, "http://proxy.example");
    g.saveUserData(1);
    EXPECT_EQ(g.sites().stringProxyBaseUrl, "http://proxy.example");
    g.loadSetting("http://second.example");
    EXPECT_EQ(g.sites().stringQuilloryUrl, "http://second.example/quillory");
    EXPECT_EQ(g.sites().stringBaseUrl, "http://main.example");

    // A start with the proxy already stored still gets a base for links.
    TestEnvironment again;
    again.device = env.device;
    again.sites = env.sites;
    GlobalVariables& h = again.startGlobals();
    EXPECT_EQ(h.sites().stringProxyBaseUrl, "http://proxy.example");
    EXPECT_EQ(h.sites().stringBaseUrl, "http://main.example");
}

TEST(GlobalVariablesVersion, ConvertVersionReadsFloats) {
    struct Case {
        const char* text;
        float expected;
    } cases[] = {
        {"7", 7.0f},       {"7.1", 7.1f}, {"1.2", 1.2f},        {"", 0.0f},       {"1.2.2", 1.22f},
        {"5.0.1", 5.01f},  {"8.1", 8.1f}, {"10.3.1", 10.31f},   {"1.0.4", 1.04f}, {"12", 12.0f},
        {"22.04", 22.04f}, {"abc", 0.0f}, {"1.2.2beta", 1.22f}, {"inf", 0.0f},    {"x", 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlobalVariables::convertVersion(c.text), c.expected) << c.text;
    // Comparisons are single precision on both sides.
    EXPECT_FALSE(GlobalVariables::convertVersion("1.0.4") < 1.04f);
    EXPECT_TRUE(GlobalVariables::convertVersion("1.0.3") < 1.04f);
    EXPECT_FALSE(GlobalVariables::convertVersion("1.2.2") < 1.22f);
}

// Before any value is stored, both feature calls answer false.
TEST(GlobalVariablesFeatures, FeatureWordsAnswerByMask) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    EXPECT_FALSE(GlobalVariables::isShowAdvertising(32768));
    EXPECT_FALSE(GlobalVariables::isAppOption(1));
    // 0x8001 has bit 15 (32768) and bit 0 (1) set, so those masks answer true and 2 does not.
    g.setSettingItemValue("system", "myInformation", {}, qint64(0x8001));
    g.setSettingItemValue("system", "myInformation2", {}, qint64(0x100000002));
    EXPECT_TRUE(GlobalVariables::isShowAdvertising(32768));
    EXPECT_TRUE(GlobalVariables::isShowAdvertising(1));
    EXPECT_FALSE(GlobalVariables::isShowAdvertising(2));
    // Taken as a signed 32-bit integer: bits above 31 are gone.
    EXPECT_TRUE(GlobalVariables::isAppOption(2));
    EXPECT_FALSE(GlobalVariables::isAppOption(1));
}

// Only the increase/decrease functions, which keep the rule, can change a count.
static_assert(!std::is_assignable_v<TransferCounters::Count&, qint64>);
static_assert(!std::is_assignable_v<TransferCounters::Count&, TransferCounters::Count>);

// A decrease stops at zero, even by 5 from 2. haveBackgroundTask answers true while either the
// download count or the background task count is above zero.
TEST(GlobalVariablesCounters, NeverGoBelowZero) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    EXPECT_FALSE(GlobalVariables::haveBackgroundTask());
    g.decreaseDownloadCounter();
    g.decreaseBackgroundTaskCounter();
    EXPECT_EQ(g.counters().downloadCounter, 0);
    EXPECT_EQ(g.counters().backgroundTaskCounter, 0);
    g.increaseDownloadCounter();
    g.increaseDownloadCounter();
    EXPECT_TRUE(GlobalVariables::haveBackgroundTask());
    g.decreaseDownloadCounter(5);
    EXPECT_EQ(g.counters().downloadCounter, 0);
    EXPECT_FALSE(GlobalVariables::haveBackgroundTask());
    g.increaseBackgroundTaskCounter();
    EXPECT_TRUE(GlobalVariables::haveBackgroundTask());
    g.decreaseBackgroundTaskCounter();
    g.decreaseBackgroundTaskCounter();
    EXPECT_FALSE(GlobalVariables::haveBackgroundTask());
}

// A value sent through the observing event as onShowDownloadOnlyChanged switches the filter to 2,
// and an activation sets it back to 0.
TEST(GlobalVariablesEvents, HomeFilterReturnsToAllOnEachActivation) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    EXPECT_EQ(GlobalVariables::showWhichArticle(), 0);
    g.observingEvent()->setValue("onShowDownloadOnlyChanged", "2");
    EXPECT_EQ(GlobalVariables::showWhichArticle(), 2);
    g.onDidBecomeActive();
    EXPECT_EQ(GlobalVariables::showWhichArticle(), 0);
}

TEST(GlobalVariablesNetwork, FollowsTheWatchedHost) {
    TestEnvironment env;
    std::vector<RecordingReachabilityWatcher*> watchers;
    // The factory returns each watcher as a unique_ptr, giving it away, and keeps a raw pointer so
    // that the test can set statuses.
    env.platform().makeReachabilityWatcher = [&](const QString& host) {
        auto w = std::make_unique<RecordingReachabilityWatcher>(host);
        watchers.push_back(w.get());
        return w;
    };
    GlobalVariables& g = env.startGlobals();
    QStringList reported;
    QObject::connect(&g, &GlobalVariables::networkChanged,
                     [&](const QString& kind) { reported << kind; });
    // Activation makes and starts the watcher on the reachability host.
    g.onDidBecomeActive();
    ASSERT_EQ(watchers.size(), 1u);
    EXPECT_TRUE(watchers[0]->started);
    EXPECT_EQ(watchers[0]->host, GlobalVariables::kReachabilityHost);
    // Before any status the network name is empty.
    EXPECT_TRUE(g.stringNetwork().isEmpty());

    watchers[0]->setStatus(ReachabilityWatcher::Status::ReachableViaWiFi);
    EXPECT_EQ(g.stringNetwork(), "WIFI");
    // Unknown keeps the last known name and is not reported, so the signal list below has three
    // entries, not four.
    watchers[0]->setStatus(ReachabilityWatcher::Status::Unknown);
    EXPECT_EQ(g.stringNetwork(), "WIFI");
    watchers[0]->setStatus(ReachabilityWatcher::Status::ReachableViaWWAN);
    EXPECT_EQ(g.stringNetwork(), "WWAN");
    watchers[0]->setStatus(ReachabilityWatcher::Status::NotReachable);
    EXPECT_EQ(g.stringNetwork(), "NO");
    EXPECT_EQ(reported, (QStringList{"WIFI", "WWAN", "NO"}));

    // Wi-Fi and the cellular network are told on the window for 2 seconds.
    QWidget window;
    window.resize(800, 600);
    // With a main view set, going to Wi-Fi and then to no network leaves only the Wi-Fi message
    // among the window's message views.
    g.setMainView(&window);
    watchers[0]->setStatus(ReachabilityWatcher::Status::ReachableViaWiFi);
    watchers[0]->setStatus(ReachabilityWatcher::Status::NotReachable);
    QStringList shown;
    for (ProgressHud* hud : window.findChildren<ProgressHud*>()) {
        shown << hud->labelText();
        EXPECT_EQ(hud->hideDelay(), 2);
    }
    EXPECT_EQ(shown, QStringList{"The internet is working via WIFI."});

    // A restart replaces the watcher.
    g.startCheckNetworkStatus();
    // The restart asks the factory again, and the new watcher drives the state.
    ASSERT_EQ(watchers.size(), 2u);
    watchers[1]->setStatus(ReachabilityWatcher::Status::ReachableViaWiFi);
    EXPECT_EQ(g.stringNetwork(), "WIFI");
}

// Each call restarts one ten-minute timer. The call at 100 seconds moves the end to start + 700000
// ms (100 s + 600 s), and the screen may sleep again only when it fires, 599 + 1 seconds later.
TEST(GlobalVariablesIdle, ScreensKeepTheScreenAwakeForTenMinutes) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    const qint64 start = env.clock().currentMSecsSinceEpoch();
    g.updateDisableIdleTimer();
    env.clock().advanceSeconds(100);
    g.updateDisableIdleTimer();
    EXPECT_TRUE(env.keepAwake().idleTimerDisabled());
    EXPECT_EQ(env.clock().activeTimerCount(), 1);
    EXPECT_EQ(env.clock().nextDue(), start + 700'000);
    env.clock().advanceSeconds(599);
    EXPECT_TRUE(env.keepAwake().idleTimerDisabled());
    env.clock().advanceSeconds(1);
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());
    EXPECT_EQ(env.clock().activeTimerCount(), 0);
}

// While keep-awake mode is on, no timer runs and updates start none. Turning the mode off lets the
// screen sleep at once.
TEST(GlobalVariablesIdle, KeepAwakeModeOverridesTheTimer) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    g.updateDisableIdleTimer();
    GlobalVariables::disableIdleMode(true);
    EXPECT_EQ(env.clock().activeTimerCount(), 0);
    g.updateDisableIdleTimer();
    EXPECT_EQ(env.clock().activeTimerCount(), 0);
    EXPECT_TRUE(env.keepAwake().idleTimerDisabled());
    GlobalVariables::disableIdleMode(false);
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());
}

namespace {

// Reads the attribute into a 16-byte buffer and accepts only the exact five bytes "false"; a
// missing attribute returns -1 and so gives false.
bool hasSkipBackupMark(const QString& path) {
    char value[16] = {};
    const ssize_t n = getxattr(QFile::encodeName(path).constData(), "user.xdg.robots.backup", value,
                               sizeof value);
    return n == 5 && QByteArray(value, 5) == "false";
}

} // namespace

// A missing file is not marked and the call reports false, while an existing file is marked. The
// probe attribute skips the test on file systems without user attributes, where no mark could be
// written.
TEST(GlobalVariablesBackup, MarksOnlyExistingFiles) {
    TestEnvironment env;
    env.device.systemVersion = "12";
    env.startGlobals();
    EXPECT_FALSE(GlobalVariables::addSkipBackupAttributeToItemAtURL(env.path("missing")));
    EXPECT_FALSE(hasSkipBackupMark(env.path("missing")));
    const QString file = env.path("some.file");
    QFile(file).open(QIODevice::WriteOnly);
    if (setxattr(QFile::encodeName(file).constData(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    EXPECT_FALSE(hasSkipBackupMark(file));
    EXPECT_TRUE(GlobalVariables::addSkipBackupAttributeToItemAtURL(file));
    EXPECT_TRUE(hasSkipBackupMark(file));
}

TEST(GlobalVariablesBackup, FirstStartMarksTheSettingsAndTheDatabase) {
    TestEnvironment env;
    env.device.systemVersion = "12";
    // The probe is written before start-up, so a file system without user attributes skips the
    // test rather than failing it.
    const QString probe = env.path("probe");
    QFile(probe).open(QIODevice::WriteOnly);
    if (setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    // Start-up runs before the instance is installed, and still marks its files.
    GlobalVariables g(env.platform());
    g.startUp();
    EXPECT_TRUE(hasSkipBackupMark(g.settingsPath()));
    EXPECT_TRUE(hasSkipBackupMark(g.databasePath()));
    // A save puts a new file in place; it carries the mark as well.
    g.setSettingItemValue("general", "translation", {}, false);
    g.saveUserData(1);
    EXPECT_TRUE(hasSkipBackupMark(g.settingsPath()));
}
