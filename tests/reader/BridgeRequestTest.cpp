/*
 * Pins down how BridgeRequest::parse turns a page address into a call: whether the address is a
 * call at all, which function it names and which arguments it carries. A parameter table runs each
 * address through parse and compares presence, function, name and the argument map. Further tests
 * read typed values from parsed requests, and check the number readers readInt and readFloat. The
 * cases show the rules: the scheme is matched without regard to case and the function name with
 * it, arguments follow '?' and are split by further '?', and an unknown name still parses, as
 * Function::Unknown.
 */
#include "reader/BridgeRequest.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using F = BridgeRequest::Function;
using Args = QMap<QString, QString>;

// isCall says whether parse returns a value; arguments is nullopt when the address has no '?' at
// all.
struct AddressCase {
    const char* address;
    bool isCall;
    F function;
    const char* functionName;
    std::optional<Args> arguments;
};

// Lets gtest name a failing case by its address rather than by raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << '"' << c.address << '"';
}

class BridgeAddressTable : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BridgeAddressTable, ParsesEveryAddressInOnePlace) {
    const AddressCase& c = GetParam();
    const std::optional<BridgeRequest> request = BridgeRequest::parse(c.address);
    // ASSERT ends this case when presence differs, before the optional is read.
    ASSERT_EQ(request.has_value(), c.isCall) << c.address;
    if (!request)
        return;
    EXPECT_EQ(request->function, c.function) << c.address;
    EXPECT_EQ(request->functionName, QString(c.functionName)) << c.address;
    EXPECT_EQ(request->arguments, c.arguments) << c.address;
}

// A call needs the bridge scheme and exactly four '/'-separated parts, so a redirect target
// containing '/' makes the whole address load normally. A piece that does not split on '=' into
// exactly two parts is dropped, a later duplicate key wins, and an empty key is kept: "novalue?=5"
// gives {"" : "5"}.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BridgeAddressTable,
    ::testing::Values(
        AddressCase{"jsBridge://audioPlayer/share", true, F::Share, "share", std::nullopt},
        // as the web engine hands it on: scheme and host lower-cased
        AddressCase{"jsbridge://audioplayer/showImage", true, F::ShowImage, "showImage",
                    std::nullopt},
        AddressCase{"JSBRIDGE://x/share", true, F::Share, "share", std::nullopt},
        AddressCase{"jsBridge://audioPlayer/section?section=3?currentTime=12.5", true, F::Section,
                    "section", Args{{"section", "3"}, {"currentTime", "12.5"}}},
        // "&" is no separator: the piece splits into three and is dropped
        AddressCase{"jsBridge://audioPlayer/section?section=3&currentTime=12.5", true, F::Section,
                    "section", Args{}},
        AddressCase{"jsBridge://audioPlayer/section?section=1?section=4", true, F::Section,
                    "section", Args{{"section", "4"}}},
        AddressCase{"jsBridge://audioPlayer/section?", true, F::Section, "section", Args{}},
        AddressCase{"jsBridge://audioPlayer/section?novalue?=5", true, F::Section, "section",
                    Args{{"", "5"}}},
        AddressCase{"jsBridge://audioPlayer/playSection?sectionTime=01:02:50", true, F::PlaySection,
                    "playSection", Args{{"sectionTime", "01:02:50"}}},
        AddressCase{"jsBridge://audioPlayer/appStore?appId=284417350", true, F::AppStore,
                    "appStore", Args{{"appId", "284417350"}}},
        AddressCase{"jsBridge://audioPlayer/redirect?url=mailto:a%20b@example.com", true,
                    F::Redirect, "redirect", Args{{"url", "mailto:a%20b@example.com"}}},
        // function names are case-sensitive; unknown ones are refused
        AddressCase{"jsBridge://audioPlayer/Share", true, F::Unknown, "Share", std::nullopt},
        AddressCase{"jsBridge://audioPlayer/", true, F::Unknown, "", std::nullopt},
        AddressCase{"jsBridge://audioPlayer/deleteEverything?x=1", true, F::Unknown,
                    "deleteEverything", Args{{"x", "1"}}},
        // not four "/" parts: loads normally
        AddressCase{"jsBridge://a/b/share", false, F::Unknown, "", std::nullopt},
        AddressCase{"jsBridge://audioPlayer/redirect?url=http://example.com/", false, F::Unknown,
                    "", std::nullopt},
        AddressCase{"jsBridge:/audioPlayer/share", false, F::Unknown, "", std::nullopt},
        AddressCase{"jsBridge:audioPlayer", false, F::Unknown, "", std::nullopt},
        AddressCase{"", false, F::Unknown, "", std::nullopt},
        // only the bridge scheme calls the application, whatever the last part says
        AddressCase{"http://example.com/share", false, F::Unknown, "", std::nullopt},
        AddressCase{"qlcache://app/section?section=2", false, F::Unknown, "", std::nullopt},
        AddressCase{"jsbridgex://audioPlayer/share", false, F::Unknown, "", std::nullopt},
        AddressCase{"jsBridge:x/y/audioPlayer/share", false, F::Unknown, "", std::nullopt}));

// A failed parse is reported without stopping the test, and a default request is returned so the
// value checks still run.
BridgeRequest requestFor(const QString& address) {
    std::optional<BridgeRequest> request = BridgeRequest::parse(address);
    EXPECT_TRUE(request.has_value()) << address.toStdString();
    return request.value_or(BridgeRequest{});
}

TEST(BridgeRequestValues, SectionReadsLeadingNumbersAndZeroOtherwise) {
    const BridgeRequest both =
        requestFor("jsBridge://audioPlayer/section?section=3?currentTime=12.5");
    EXPECT_EQ(both.section(), 3);
    EXPECT_FLOAT_EQ(both.currentTime(), 12.5f);

    const BridgeRequest ampersand =
        requestFor("jsBridge://audioPlayer/section?section=3&currentTime=12.5");
    // The '&' piece is dropped, so both values fall back to 0.
    EXPECT_EQ(ampersand.section(), 0);
    EXPECT_FLOAT_EQ(ampersand.currentTime(), 0.0f);

    const BridgeRequest none = requestFor("jsBridge://audioPlayer/section");
    EXPECT_EQ(none.section(), 0);
    EXPECT_FLOAT_EQ(none.currentTime(), 0.0f);
}

// Both readers skip leading spaces and read an optional sign, stop at the first character that
// cannot continue the number, and give 0 when there is none. "1e2" reads as 1 and as 100.0;
// readInt clamps out-of-range text to the int limits.
TEST(BridgeRequestValues, NumbersReadLikeThePageWritesThem) {
    struct {
        const char* text;
        int asInt;
        float asFloat;
    } cases[] = {
        {"3", 3, 3.0f},       {"3abc", 3, 3.0f},  {"  -2", -2, -2.0f}, {"+7.9", 7, 7.9f},
        {".5", 0, 0.5f},      {"1e2", 1, 100.0f}, {"x3", 0, 0.0f},     {"", 0, 0.0f},
        {"12.5s", 12, 12.5f}, {"-", 0, 0.0f},     {"%20", 0, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BridgeRequest::readInt(c.text), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(BridgeRequest::readFloat(c.text), c.asFloat) << c.text;
    }
    EXPECT_EQ(BridgeRequest::readInt("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(BridgeRequest::readInt("-99999999999"), std::numeric_limits<int>::min());
}

// The value is the first part times 60, plus the second, plus the third over 100, plus 0.01:
// "01:02:50" gives 60 + 2 + 0.5 + 0.01 = 62.51.
TEST(BridgeRequestValues, SectionTimeNeedsExactlyThreeParts) {
    struct {
        const char* value;
        std::optional<float> seconds;
    } cases[] = {
        {"01:02:50", 60.0f + 2.0f + 0.5f + 0.01f},
        {"00:00:00", 0.01f},
        {"10:00:05", 600.0f + 0.05f + 0.01f},
        {"a:b:c", 0.01f}, // parts that are no numbers count as 0
        {"01:02", std::nullopt},
        {"01:02:50:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const BridgeRequest request =
            requestFor(QString("jsBridge://audioPlayer/playSection?sectionTime=") + c.value);
        const std::optional<float> seconds = request.sectionSeconds();
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.value;
        if (seconds) {
            EXPECT_FLOAT_EQ(*seconds, *c.seconds) << c.value;
        }
    }
    // the documented example lands on 62.51 seconds, in single precision
    EXPECT_EQ(
        *requestFor("jsBridge://audioPlayer/playSection?sectionTime=01:02:50").sectionSeconds(),
        60.0f + 2.0f + 50.0f / 100.0f + 0.01f);
}

// Only a non-empty run of digits passes; "%31" is refused because nothing is decoded.
TEST(BridgeRequestValues, AppStoreIdIsDigitsOnly) {
    const auto idOf = [](const QString& query) {
        return requestFor("jsBridge://audioPlayer/appStore" + query).appId();
    };
    EXPECT_EQ(idOf("?appId=284417350"), std::optional<QString>("284417350"));
    EXPECT_EQ(idOf("?appId=12a"), std::nullopt);
    EXPECT_EQ(idOf("?appId=-12"), std::nullopt);
    EXPECT_EQ(idOf("?appId=%31"), std::nullopt);
    EXPECT_EQ(idOf("?appId="), std::nullopt);
    EXPECT_EQ(idOf(""), std::nullopt);
}

// Among these cases only a mailto with something after the colon passes; javascript, file, tel, an
// http address with no host and an empty mailto are refused.
TEST(BridgeRequestValues, RedirectOpensOnlyWebAndMailAddresses) {
    const auto urlOf = [](const QString& value) {
        return requestFor("jsBridge://audioPlayer/redirect?url=" + value).redirectUrl();
    };
    const std::optional<QUrl> mail = urlOf("mailto:a%20b@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->scheme(), "mailto");
    // nothing is decoded on the way: "%20" stays as the page wrote it
    EXPECT_EQ(mail->toEncoded(), QByteArray("mailto:a%20b@example.com"));

    EXPECT_EQ(urlOf("javascript:alert(1)"), std::nullopt);
    EXPECT_EQ(urlOf("file:etc"), std::nullopt);
    EXPECT_EQ(urlOf("tel:123"), std::nullopt);
    EXPECT_EQ(urlOf("http:"), std::nullopt); // a web address needs a host
    EXPECT_EQ(urlOf("mailto:"), std::nullopt);
    EXPECT_EQ(urlOf(""), std::nullopt);
}

TEST(BridgeRequestValues, AddressTextKeepsPercentEscapes) {
    // addressText gives the encoded form, so a %20 the page wrote is not decoded; the scheme test
    // is case-insensitive here, since "jsbridge" matches.
    const QUrl url("jsbridge://audioplayer/redirect?url=mailto:a%20b@example.com");
    EXPECT_EQ(BridgeRequest::addressText(url),
              "jsbridge://audioplayer/redirect?url=mailto:a%20b@example.com");
    EXPECT_TRUE(BridgeRequest::isBridgeScheme(url));
    EXPECT_FALSE(BridgeRequest::isBridgeScheme(QUrl("http://example.com/share")));
}

} // namespace
