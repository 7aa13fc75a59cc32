#pragma once

#include "SampleServer.h"
#include "core/ContentNetwork.h"
#include "core/GlobalVariables.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// The sample content server on 127.0.0.1 as the one content site, and the
// shared state started on it. A fixture built on it calls SetUp() through
// ASSERT_NO_FATAL_FAILURE, and its TearDown() ends with this one, once what
// it made on the shared state is gone.
class SampleSiteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server.start(), 0);
        env.sites = {server.baseUrl()};
        g = &env.startGlobals();
    }

    void TearDown() override {
        // Idle keep-alive connections would hold the server's stop up.
        if (g)
            delete g->findChild<ContentNetwork*>();
        server.stop();
    }

    TestEnvironment env;
    SampleServer server;
    GlobalVariables* g = nullptr;
};
