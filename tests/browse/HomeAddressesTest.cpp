/*
 * Checks the request paths HomeAddresses builds from the shared settings. The latest-items and
 * publishers paths carry the language, the version and the percent-encoded device model. A search
 * path encodes the typed text once and sends no model.
 */
#include "browse/HomeAddresses.h"
#include "support/TestEnvironment.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

class HomeAddressesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = &env.startGlobals();
        g->sites().stringTranslationLanguage = "zh-hans";
        g->device().stringBundleVersion = "1.0.0";
        // The model holds a space, an ampersand and an equals sign. The expected %20, %26 and %3D
        // show each one is escaped, so the model cannot split into an extra x=1 item.
        g->device().stringModel = "Desktop PC&x=1";
    }
    TestEnvironment env;
    GlobalVariables* g = nullptr;
};

// Parses the text after the first '?' as a query and fully decodes one item, so a test can check
// that a value round-trips.
QString decoded(const QString& path, const QString& key) {
    return QUrlQuery(path.section('?', 1)).queryItemValue(key, QUrl::FullyDecoded);
}

TEST_F(HomeAddressesTest, LatestItemsAndPublishersCarryTheEncodedModel) {
    EXPECT_EQ(HomeAddresses::latestItems(*g),
              "search.php?language=zh-hans&version=1.0.0&model=Desktop%20PC%26x%3D1");
    EXPECT_EQ(HomeAddresses::publishers(*g),
              "channels.php?language=zh-hans&version=1.0.0&model=Desktop%20PC%26x%3D1");
}

TEST_F(HomeAddressesTest, SearchTextIsEncodedOnceAndNoModelIsSent) {
    const QString text = "rock & roll 100% #1 +été";
    const QString path = HomeAddresses::search(*g, text);
    EXPECT_TRUE(path.startsWith("search.php?keyword=rock%20%26%20roll%20100%25%20%231%20%2B"))
        << path.toStdString();
    EXPECT_EQ(decoded(path, "keyword"), text);
    EXPECT_EQ(decoded(path, "language"), "zh-hans");
    EXPECT_FALSE(path.contains("model="));
}

} // namespace
