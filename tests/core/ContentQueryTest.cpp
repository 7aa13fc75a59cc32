/*
 * ContentQuery::path is checked to keep the caller's pairs in order and then append language,
 * version and model from the shared state. Each value is percent-encoded, so spaces, ampersands
 * and equals signs in a model name cannot form extra parameters.
 */
#include "core/ContentQuery.h"
#include "core/GlobalVariables.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentQuery, AppendsLanguageVersionAndModelAfterTheCallersPairs) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    g.sites().stringTranslationLanguage = "zh-hans";
    g.device().stringBundleVersion = "1.0.0";
    g.device().stringModel = "Desktop PC&x=1";

    EXPECT_EQ(ContentQuery::path(g, "stations.php", {}),
              "stations.php?language=zh-hans&version=1.0.0&model=Desktop%20PC%26x%3D1");
    EXPECT_EQ(ContentQuery::path(g, "channels.php", {{"publisher", "a b"}, {"channel", "7&8"}}),
              "channels.php?publisher=a%20b&channel=7%268&language=zh-hans&version=1.0.0"
              "&model=Desktop%20PC%26x%3D1");
}

} // namespace
