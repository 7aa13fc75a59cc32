/*
 * Runs the application twice against a sample server. The first start shows the instruction
 * overlay on the home navigation view, and clicking its button removes the overlay. The second
 * start, over the same documents and caches folders, shows no instruction.
 */
#include "app/AppDelegate.h"
#include "browse/HomeViewController.h"
#include "core/GlobalVariables.h"
#include "platform/NavigationController.h"
#include "settings/InstructionViewController.h"
#include "support/TestEnvironment.h"

#include "SampleServer.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(InstructionTest, ShowsOnceAcrossTwoStartsAndFreesTheHomeScreen) {
    TestEnvironment env;
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    env.sites = {server.baseUrl()};
    {
        GlobalVariables& g = env.startGlobals();
        AppDelegate delegate(g);
        ASSERT_TRUE(delegate.didFinishLaunching());
        HomeViewController* home = delegate.homeView();
        // A null result means the home view showed no instruction on this first start.
        auto* instruction = qobject_cast<InstructionViewController*>(home->instructionView());
        ASSERT_NE(instruction, nullptr);
        QWidget* overlay = instruction->view();
        EXPECT_EQ(overlay->parentWidget(), delegate.homeNavigationController()->view());
        EXPECT_TRUE(overlay->isVisible());
        ASSERT_NE(instruction->buttonInstruction(), nullptr);
        EXPECT_FALSE(instruction->buttonInstruction()->text().isEmpty());

        instruction->buttonInstruction()->click();
        // The click schedules the overlay for deferred deletion. Delivering those events now lets
        // the checks below see it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(home->instructionView(), nullptr);
        EXPECT_TRUE(delegate.homeNavigationController()
                        ->view()
                        ->findChildren<QWidget*>("instructionView")
                        .isEmpty());
    }

    // The next start of the same installation shows no instruction.
    TestEnvironment second;
    // Reusing the first run's documents and caches makes this the same installation, so the second
    // start reads what the first one saved.
    second.device.documentsPath = env.documents();
    second.device.cachesPath = env.caches();
    second.sites = {server.baseUrl()};
    GlobalVariables& g2 = second.startGlobals();
    AppDelegate delegate2(g2);
    ASSERT_TRUE(delegate2.didFinishLaunching());
    EXPECT_EQ(delegate2.homeView()->instructionView(), nullptr);
}

} // namespace
