/*
 * Tests QueryClient::queryService, which posts form fields to a named service page under the main
 * site, and DeviceRegistration, which posts the device's details and saves what comes back into
 * settings. A reply reaches the callback only when it is a JSON object whose success field is
 * true; any other outcome gives no reply and false. answer() builds a canned server reply. query()
 * runs one call and waits for its callback on the event loop, and the fake clock drives the 30 s
 * time-out.
 */
#include "core/QueryClient.h"
#include "ContentServerFixture.h"
#include "core/DeviceRegistration.h"
#include "core/SettingsStore.h"
#include "platform/Plist.h"

namespace {
// The content type defaults to JSON, so only the wrong-type case has to pass one.
ReplyFault answer(int status, const std::string& body,
                  const std::string& type = "application/json") {
    ReplyFault f;
    f.status = status;
    f.body = body;
    f.contentType = type;
    return f;
}
} // namespace

class QueryClientTest : public ContentServerTest {
protected:
    struct Answer {
        bool done = false;
        std::optional<QVariantMap> reply;
        bool successed = false;
    };
    // If the callback never comes, done stays false and the EXPECT fails, but the empty Answer is
    // still returned.
    Answer query(const QueryClient::Fields& fields, const QString& service) {
        Answer a;
        QueryClient::queryService(fields, service, nullptr,
                                  [&](const std::optional<QVariantMap>& r, bool ok) {
                                      a.done = true;
                                      a.reply = r;
                                      a.successed = ok;
                                  });
        EXPECT_TRUE(waitFor([&] { return a.done; }));
        return a;
    }
};

TEST_F(QueryClientTest, PostsTheFormAndDeliversASuccessfulReplyWhole) {
    const Answer a =
        query({{"word", "sleep"}, {"language", "zh-hans"}, {"uuid", "abc"}, {"format", "json"}},
              "queryTranslation");
    ASSERT_TRUE(a.reply);
    EXPECT_TRUE(a.successed);
    EXPECT_EQ(a.reply->value("success"), "true");
    EXPECT_TRUE(a.reply->contains("translation"));
    // The service name becomes a .php page under /quillory on the main site.
    const auto sent = mainServer->lastRequest("/quillory/queryTranslation.php");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    // Fields are form-encoded in the order given, not sorted.
    EXPECT_EQ(sent->body, "word=sleep&language=zh-hans&uuid=abc&format=json");
    EXPECT_EQ(sent->headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
    // Service calls are not counted.
    EXPECT_EQ(g->counters().downloadCounter, 0);
}

TEST_F(QueryClientTest, AnythingButSuccessEndsAsNothing) {
    const std::string path = "/quillory/queryTranslation.php";
    struct Case {
        const char* name;
        ReplyFault fault;
        bool successed;
    } cases[] = {
        {"text true", answer(200, R"({"success":"true","v":1})"), true},
        {"JSON true", answer(200, R"({"success":true})"), true},
        {"text false", answer(200, R"({"success":"false"})"), false},
        {"other text", answer(200, R"({"success":"yes"})"), false},
        {"number", answer(200, R"({"success":1})"), false},
        {"missing", answer(200, R"({"v":1})"), false},
        {"array", answer(200, R"([{"success":"true"}])"), false},
        {"bad JSON", answer(200, R"({"success":"true")"), false},
        {"error status", answer(500, R"({"success":"true"})"), false},
        {"wrong type", answer(200, R"({"success":"true"})", "text/html"), false},
    };
    // success must be the text "true" or JSON true. The text "false", other text, the number 1, a
    // missing field, a top-level array, broken JSON, status 500 and a non-JSON content type all
    // fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainServer->setFault(path, c.fault);
        const Answer a = query({{"word", "x"}}, "queryTranslation");
        EXPECT_EQ(a.successed, c.successed);
        // In each case a reply is present exactly when the call succeeded, so a failed call hands
        // over no partial map.
        EXPECT_EQ(a.reply.has_value(), c.successed);
        // Service calls never move the site.
        EXPECT_EQ(g->sites().stringQuilloryUrl, mainSite + "/quillory");
    }
    // Even a server that is down does not switch the site, unlike list requests, which move on a
    // transport failure.
    mainServer->stop();
    const Answer down = query({}, "queryTranslation");
    EXPECT_FALSE(down.successed);
    EXPECT_EQ(g->sites().stringQuilloryUrl, mainSite + "/quillory");
}

TEST_F(QueryClientTest, TimesOutAfterThirtySeconds) {
    ReplyFault slow;
    slow.delayMs = 60000;
    mainServer->setFault("/quillory/queryTranslation.php", slow);
    Answer a;
    QueryClient::queryService({{"word", "x"}}, "queryTranslation", nullptr,
                              [&](const std::optional<QVariantMap>& r, bool ok) {
                                  a.done = true;
                                  a.reply = r;
                                  a.successed = ok;
                              });
    // Waiting until the server has the request makes the time-out count from a request that is
    // really in flight.
    ASSERT_TRUE(
        waitFor([&] { return mainServer->requestCount("/quillory/queryTranslation.php") == 1; }));
    env.clock().advanceSeconds(29.9);
    // settle lets pending events run after 29.9 s, and the callback must still not have fired.
    settle(30);
    EXPECT_FALSE(a.done);
    // The last 0.1 s reaches the 30 s time-out, and the callback then reports failure with no
    // reply.
    env.clock().advanceSeconds(0.1);
    ASSERT_TRUE(waitFor([&] { return a.done; }));
    EXPECT_FALSE(a.successed);
    EXPECT_FALSE(a.reply);
}

TEST_F(QueryClientTest, RegistrationSendsTheDeviceAndStoresTheFeatureWords) {
    // The space in the token shows the value is percent-encoded, as %20 in the body.
    g->registration().stringDeviceToken = "token 1";
    DeviceRegistration registration(*g);
    registration.registerDevice();
    // Registration counts as done once myInformation2 is saved, so the file is not read too early.
    ASSERT_TRUE(waitFor([&] {
        return g->getSettingItemValue("system", "myInformation2", {}, SettingType::Number)
            .isValid();
    }));
    const auto sent = mainServer->lastRequest("/quillory/registerDevice.php");
    ASSERT_TRUE(sent);
    // The fields come from the test environment's fake device and bundle, in a fixed order.
    EXPECT_EQ(sent->body, "deviceType=ios&model=Desktop%20PC&uuid=TEST-DEVICE-0001"
                          "&bundleVersion=1.0.0&bundleIdentifier=com.quillory.news"
                          "&systemVersion=12&systemLanguage=en&translationLanguage=en"
                          "&timeZone=0&deviceToken=token%201");

    // The sample site's words (0 and 3), saved at once with the application id.
    const QVariantMap file =
        Plist::readFile(env.documents() + "/userSettings.plist").value_or(QVariant()).toMap();
    EXPECT_EQ(SettingsStore::itemValue(file, "system", "myInformation", SettingType::Number), 0);
    EXPECT_EQ(SettingsStore::itemValue(file, "system", "myInformation2", SettingType::Number), 3);
    EXPECT_EQ(SettingsStore::itemValue(file, "system", "appId", SettingType::Text), "100200300");
    // Besides the settings file, the reply also sets app options, the dispatch period and the
    // download address in the shared state.
    EXPECT_TRUE(GlobalVariables::isAppOption(1));
    EXPECT_TRUE(GlobalVariables::isAppOption(2));
    EXPECT_FALSE(GlobalVariables::isShowAdvertising(32768));
    EXPECT_EQ(g->registration().intDispatchPeriod, 120);
    EXPECT_TRUE(g->sites().stringDownloadUrl.startsWith(mainSite + "/quillory/download.php"));
    // A successful registration shows no alert.
    EXPECT_TRUE(env.alerts().shown.empty());
}

TEST_F(QueryClientTest, RegistrationThatFailsShowsTheConnectionAlert) {
    ReplyFault slow;
    slow.delayMs = 60000;
    mainServer->setFault("/quillory/registerDevice.php", slow);
    DeviceRegistration registration(*g);
    registration.registerDevice();
    ASSERT_TRUE(
        waitFor([&] { return mainServer->requestCount("/quillory/registerDevice.php") == 1; }));
    // 30 s on the fake clock reaches the time-out while the server still holds the reply.
    env.clock().advanceSeconds(30);
    ASSERT_TRUE(waitFor([&] { return !env.alerts().shown.empty(); }));
    EXPECT_EQ(env.alerts().last()->title, "Connect Server Failed");
    // A failed registration shows the connection alert and saves none of the feature words.
    EXPECT_FALSE(g->getSettingItemValue("system", "myInformation", {}, SettingType::Any).isValid());
}
