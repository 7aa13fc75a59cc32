/*
 * Checks that the first activation registers the device with the main server exactly once and
 * leaves a system setting at 3, and that a later activation the same day sends no second
 * registration.
 */
#include "../core/ContentServerFixture.h"
#include "app/AppDelegate.h"

class FirstActivationTest : public ContentServerTest {};

TEST_F(FirstActivationTest, TheApplicationRegistersAtItsFirstActivation) {
    AppDelegate delegate(*g);
    ASSERT_TRUE(delegate.didFinishLaunching()); // showing the window activates it
    ASSERT_TRUE(
        waitFor([&] { return mainServer->requestCount("/quillory/registerDevice.php") == 1; }));
    ASSERT_TRUE(waitFor([&] {
        return g->getSettingItemValue("system", "myInformation2", {}, SettingType::Number) == 3;
    }));
    delegate.applicationDidBecomeActive(); // not again the same day
    // This gives a stray second request time to arrive before the count is read.
    settle(100);
    EXPECT_EQ(mainServer->requestCount("/quillory/registerDevice.php"), 1);
}
