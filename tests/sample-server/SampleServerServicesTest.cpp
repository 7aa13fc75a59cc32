/*
 * Posts form-encoded requests to the sample server's service endpoints and reads their JSON
 * answers. The endpoints covered are device registration, with its feature values and the request
 * log, and word translation across languages. parse turns a missing response into an empty object,
 * so a failed request shows up as failed comparisons instead of a crash.
 */
#include "SampleServerFixture.h"

#include "SampleContent.h"

namespace {

constexpr char kForm[] = "application/x-www-form-urlencoded";

QJsonObject parse(const httplib::Result& res) {
    if (!res)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
}

} // namespace

TEST_F(SampleServerTest, RegistrationAnswersFeatureWordPartsThatDecodeToTheSiteWords) {
    const std::string body = "deviceType=ios&model=Desktop%20PC&uuid=ABC-123&bundleVersion=1.0.0"
                             "&bundleIdentifier=com.quillory.news&systemVersion=12"
                             "&systemLanguage=en&translationLanguage=zh-hans&timeZone=3600";
    const QJsonObject reply = parse(client->Post("/quillory/registerDevice.php", body, kForm));
    EXPECT_EQ(reply["success"].toString(), "true");
    for (const char* key :
         {"CO", "CR", "CX", "CO2", "appId", "dispatchPeriod", "newVersion", "downloadUrl"})
        EXPECT_TRUE(reply[key].isString()) << key;
    EXPECT_FALSE(reply.contains("alertMessage")); // no message at every start
    const SampleSiteSettings& site = server->content().site();
    const qint64 co = reply["CO"].toString().toLongLong();
    const qint64 cr = reply["CR"].toString().toLongLong();
    const qint64 cx = reply["CX"].toString().toLongLong();
    const qint64 co2 = reply["CO2"].toString().toLongLong();
    // Only the combination is checked. The XOR of CO, CR, CX and the 16-bit site constant, masked
    // to its low 16 bits, must equal featureWord. The second identity uses CO2 and the 32-bit
    // constant with no mask.
    EXPECT_EQ((co ^ cr ^ cx ^ site.featureConstant16) & 0xFFFF, site.featureWord);
    EXPECT_EQ(cr ^ cx ^ co2 ^ qint64(site.featureConstant32), qint64(site.featureWord2));
    EXPECT_TRUE(reply["downloadUrl"].toString().startsWith(server->baseUrl()));

    // The server keeps the last request for each path, with both the raw body and the decoded
    // params.
    const auto request = server->lastRequest("/quillory/registerDevice.php");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->body, body); // the form exactly as sent, "%20" kept
    // The params are percent-decoded even though the stored body is not.
    EXPECT_EQ(request->params.find("model")->second, "Desktop PC");
}

TEST_F(SampleServerTest, RegistrationWithoutDeviceIdFails) {
    const QJsonObject reply =
        parse(client->Post("/quillory/registerDevice.php", "deviceType=ios&model=PC", kForm));
    EXPECT_EQ(reply["success"].toString(), "false");
}

TEST_F(SampleServerTest, TranslationServiceAnswersKnownWordsInTheAskedLanguage) {
    struct Case {
        std::string body;
        QString success;
        QString text;
    };
    // Words match case-insensitively, so Comet finds comet. A language without translations, an
    // unknown word and an empty form all answer success false. The sleep text holds a literal
    // backslash-n, not a line break.
    const Case cases[] = {
        {"word=comet&language=zh-hans&uuid=u&format=json", "true", "n. 彗星"},
        {"word=Comet&language=ja&uuid=u&format=json", "true", "彗星"},
        {"word=telescope&language=zh-hant&uuid=u&format=json", "true", "n. 望遠鏡"},
        {"word=sleep&language=zh-hant&uuid=u&format=json", "true", "n. 睡眠\\nv. 睡覺"},
        {"word=comet&language=ko&uuid=u&format=json", "false", ""},
        {"word=unheardof&language=zh-hans&uuid=u&format=json", "false", ""},
        {"", "false", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const QJsonObject reply =
            parse(client->Post("/quillory/queryTranslation.php", c.body, kForm));
        EXPECT_EQ(reply["success"].toString(), c.success);
        if (c.success == "true") {
            const QJsonObject translation = reply["translation"].toObject();
            // Reads the language code back out of the form body, e.g. zh-hant from
            // "...&language=zh-hant&uuid=...".
            const QString language =
                QString::fromStdString(c.body).section("language=", 1).section('&', 0, 0);
            EXPECT_EQ(translation[language].toString(), c.text);
            // The word comes back as asked, so the popover can match it.
            EXPECT_EQ(translation["word"].toString(),
                      QString::fromStdString(c.body).section("word=", 1).section('&', 0, 0));
            EXPECT_FALSE(translation["phonetic"].toString().isEmpty());
        }
    }
}

TEST_F(SampleServerTest, ServicesAreOnlyPosted) {
    // The services answer only POST; a GET to the same path gets 404.
    auto res = client->Get("/quillory/registerDevice.php?uuid=abc");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}
