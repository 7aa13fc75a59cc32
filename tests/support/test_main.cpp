#include "platform/MediaBackend.h"
#include "reader/ArticleSchemes.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test executable runs with a QApplication on the offscreen platform.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    // The web view's schemes and shared graphics context must precede the application.
    ArticleSchemes::registerBeforeApplication();
    MediaBackend::chooseBeforeUse();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
