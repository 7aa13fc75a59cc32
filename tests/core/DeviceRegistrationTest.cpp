/*
 * Checks how device registration builds its request parameters and handles a server reply. Each
 * test starts globals in a fresh environment and passes a reply map to OnCompletedQuery. It then
 * compares the settings file on disk (inFile) with the in-memory settings (inMemory), the alerts
 * the environment recorded and the URLs it opened. Feature words reach the file at once, while
 * other reply values wait in memory for the next saveUserData.
 */
#include "core/DeviceRegistration.h"
#include "core/GlobalVariables.h"
#include "core/SettingsStore.h"
#include "platform/Plist.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Parses JSON text into a map; text that doesn't parse gives an empty map.
QVariantMap json(const char* text) {
    return QJsonDocument::fromJson(text).toVariant().toMap();
}

// Reads a system item straight from userSettings.plist, so it shows only saved values; a missing
// or unreadable file yields an invalid value.
QVariant inFile(const TestEnvironment& env, const QString& key) {
    const QVariantMap file =
        Plist::readFile(env.documents() + "/userSettings.plist").value_or(QVariant()).toMap();
    return SettingsStore::itemValue(file, "system", key, SettingType::Any);
}

// Reads a system item from the in-memory settings, saved or not.
QVariant inMemory(GlobalVariables& g, const QString& key) {
    return g.getSettingItemValue("system", key, {}, SettingType::Any);
}

// The parts a server sends for the words it wants the application to have.
struct Parts {
    // CO and CR are fixed; CX and CO2 are filled in by partsFor.
    qint64 co = 40961, cr = 12345, cx = 0, co2 = 0;
};
Parts partsFor(qint64 word, qint64 word2) {
    Parts p;
    // CX is built so that XOR with CO, CR and the key gives the word back, with only its low 16
    // bits kept. CO2 also mixes in CX, so the second word depends on all three parts. The tests
    // expect the registration to recover word and word2 from these parts.
    p.cx = (word ^ p.co ^ p.cr ^ DeviceRegistration::kFeatureWordKey) & 0xFFFF;
    p.co2 = word2 ^ p.cr ^ p.cx ^ qint64(DeviceRegistration::kFeatureWord2Key);
    return p;
}

} // namespace

// An empty systemVersion is left out while every other value appears in this order; deviceToken is
// appended only once a token is set.
TEST(DeviceRegistration, ParametersLeaveOutOnlyAnAbsentValue) {
    TestEnvironment env;
    env.device.systemVersion = ""; // unknown
    GlobalVariables& g = env.startGlobals();
    DeviceRegistration registration(g);
    QStringList keys;
    for (const auto& [key, value] : registration.parameters())
        keys << key;
    EXPECT_EQ(keys, QStringList({"deviceType", "model", "uuid", "bundleVersion", "bundleIdentifier",
                                 "systemLanguage", "translationLanguage", "timeZone"}));
    EXPECT_EQ(registration.parameters().value(1).second, "Desktop PC");

    g.registration().stringDeviceToken = "abc123";
    EXPECT_EQ(registration.parameters().last(),
              qMakePair(QString("deviceToken"), QString("abc123")));
}

TEST(DeviceRegistration, FeatureWordsAreDerivedAndSavedAtOnce) {
    struct Case {
        qint64 word;
        qint64 word2;
        bool advertising;
        bool radio;
    } cases[] = {{32768, 1, true, true}, {0, 2, false, false}, {0x7FFF, 0, false, false}};
    for (const Case& c : cases) {
        TestEnvironment env;
        GlobalVariables& g = env.startGlobals();
        DeviceRegistration registration(g);
        const Parts p = partsFor(c.word, c.word2);
        QVariantMap reply{
            {"success", "true"}, {"CO", QString::number(p.co)},   {"CR", QString::number(p.cr)},
            {"CX", p.cx},        {"CO2", QString::number(p.co2)}, {"appId", "app-7"}};
        registration.OnCompletedQuery(reply, true);
        EXPECT_EQ(inFile(env, "myInformation").toLongLong(), c.word);
        EXPECT_EQ(inFile(env, "myInformation2").toLongLong(), c.word2);
        EXPECT_EQ(inFile(env, "appId"), "app-7");
        EXPECT_EQ(GlobalVariables::isShowAdvertising(32768), c.advertising);
        EXPECT_EQ(GlobalVariables::isAppOption(1), c.radio);
        // A successful reply with feature words shows no alert.
        EXPECT_TRUE(env.alerts().shown.empty());
    }
}

// A stored second word of 3 is reset to 0 by a reply without CO2, while the first word is still
// derived from CO, CR and CX.
TEST(DeviceRegistration, WithoutTheSecondPartTheSecondWordIsZero) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    g.setSettingItemValue("system", "myInformation2", {}, 3);
    DeviceRegistration registration(g);
    const Parts p = partsFor(32768, 7);
    registration.OnCompletedQuery(
        QVariantMap{{"success", "true"}, {"CO", p.co}, {"CR", p.cr}, {"CX", p.cx}}, true);
    EXPECT_EQ(inFile(env, "myInformation").toLongLong(), 32768);
    EXPECT_EQ(inFile(env, "myInformation2").toLongLong(), 0);
}

// Server addresses, dispatch period and new version apply in memory at once, but reach the file
// only with saveUserData.
TEST(DeviceRegistration, OtherValuesWaitInMemoryForTheNextSave) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    DeviceRegistration registration(g);
    registration.OnCompletedQuery(json(R"({"success":"true","proxyBaseUrl":"http://proxy.example",
        "downloadUrl":"http://127.0.0.1:1/dl","dispatchPeriod":"120","newVersion":"2.1.0"})"),
                                  true);
    EXPECT_EQ(g.sites().stringProxyBaseUrl, "http://proxy.example");
    EXPECT_EQ(g.sites().stringDownloadUrl, "http://127.0.0.1:1/dl");
    EXPECT_EQ(g.registration().intDispatchPeriod, 120);
    EXPECT_EQ(inMemory(g, "dispatchPeriod"), "120");
    for (const char* key : {"proxyBaseUrl", "downloadUrl", "dispatchPeriod", "newVersion"})
        EXPECT_FALSE(inFile(env, key).isValid()) << key;

    g.saveUserData(1);
    EXPECT_EQ(inFile(env, "proxyBaseUrl"), "http://proxy.example");
    EXPECT_EQ(inFile(env, "downloadUrl"), "http://127.0.0.1:1/dl");
    EXPECT_EQ(inFile(env, "dispatchPeriod"), "120");
    EXPECT_EQ(inFile(env, "newVersion"), "2.1.0");
    EXPECT_EQ(g.sites().stringProxyBaseUrl, "http://proxy.example");
}

// Every field of the wrong type is ignored, and the in-memory settings don't take these values. A
// later save therefore still writes a file that can be read back.
TEST(DeviceRegistration, ValuesOfTheWrongTypeAreIgnoredAndSettingsStaySavable) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    g.setSettingItemValue("system", "myInformation", {}, 5);
    g.saveUserData(1);
    DeviceRegistration registration(g);
    registration.OnCompletedQuery(json(R"({"success":"true","CO":{"a":1},"CR":"1","CX":"2",
        "proxyBaseUrl":7,"downloadUrl":["x"],"dispatchPeriod":{"n":1},"newVersion":null,
        "appId":[1],"alertMessage":false,"buttonTitle":3})"),
                                  true);
    EXPECT_EQ(inFile(env, "myInformation").toLongLong(), 5); // no words without all three
    EXPECT_TRUE(g.sites().stringProxyBaseUrl.isEmpty());
    EXPECT_TRUE(g.sites().stringDownloadUrl.isEmpty());
    EXPECT_EQ(g.registration().intDispatchPeriod, 0);
    EXPECT_TRUE(env.alerts().shown.empty());
    for (const char* key : {"proxyBaseUrl", "downloadUrl", "dispatchPeriod", "newVersion", "appId"})
        EXPECT_FALSE(inMemory(g, key).isValid()) << key;

    // Whatever arrived, the next save writes a readable settings file.
    g.setSettingItemValue("system", "lastUpdate", {}, "2024-01-01 00:00:00");
    g.saveUserData(1);
    EXPECT_EQ(inFile(env, "lastUpdate"), "2024-01-01 00:00:00");
}

// The server's message is shown with Cancel and OK. Cancel opens nothing, OK opens downloadUrl,
// and a buttonTitle in the reply replaces OK.
TEST(DeviceRegistration, ServerMessageOffersTheDownloadPage) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    DeviceRegistration registration(g);
    registration.OnCompletedQuery(json(R"({"success":"true","alertMessage":"A new version",
        "downloadUrl":"http://127.0.0.1:1/download"})"),
                                  true);
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    const AlertViewPtr alert = env.alerts().last();
    EXPECT_EQ(alert->title, "Server Message");
    EXPECT_EQ(alert->message, "A new version");
    EXPECT_EQ(alert->buttonTitles(), QStringList({"Cancel", "OK"}));
    RecordingAlertPresenter::tap(alert, 0);
    EXPECT_TRUE(env.urls().opened.empty());
    RecordingAlertPresenter::tap(alert, 1);
    ASSERT_EQ(env.urls().opened.size(), 1u);
    EXPECT_EQ(env.urls().opened[0], QUrl("http://127.0.0.1:1/download"));

    registration.OnCompletedQuery(
        json(R"({"success":"true","alertMessage":"Hello","buttonTitle":"Update"})"), true);
    EXPECT_EQ(env.alerts().last()->buttonTitles(), QStringList({"Cancel", "Update"}));
}

// A failed query with no reply shows a single-button alert with no tap handler and stores no
// feature word.
TEST(DeviceRegistration, FailureShowsTheConnectionAlertAndStoresNothing) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    DeviceRegistration registration(g);
    registration.OnCompletedQuery(std::nullopt, false);
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    const AlertViewPtr alert = env.alerts().last();
    EXPECT_EQ(alert->title, "Connect Server Failed");
    EXPECT_EQ(alert->message,
              "Please check your connection or select other server in setting page.");
    EXPECT_EQ(alert->buttonTitles(), QStringList({"OK"}));
    EXPECT_FALSE(alert->clickedButtonAtIndex);
    EXPECT_FALSE(inMemory(g, "myInformation").isValid());
}
