/*
 * Tests the rules WindowGeometry applies when restoring a window: clamped fits a saved rectangle
 * onto a screen, or falls back to a centred default size, and save and load carry a rectangle
 * through an ini file while rejecting malformed content.
 */
#include "platform/WindowGeometry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WindowGeometry, SavedPlaceKeptWithinTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize standard(1024, 768);
    // The expected values follow from the screen size. Centring 1024x768 on 1280x800 gives (128,
    // 16). A window 800 wide pushed off the right lands at x = 1280 - 800 = 480. An empty saved
    // rectangle gets the same result as nothing saved.
    struct Case {
        const char* name;
        std::optional<QRect> saved;
        QRect expected;
    } cases[] = {
        {"nothing saved: default size, centred", std::nullopt, QRect(128, 16, 1024, 768)},
        {"saved and fitting", QRect(10, 20, 800, 600), QRect(10, 20, 800, 600)},
        {"off to the right", QRect(1000, 100, 800, 600), QRect(480, 100, 800, 600)},
        {"above and left", QRect(-500, -40, 800, 600), QRect(0, 0, 800, 600)},
        {"larger than the screen", QRect(0, 0, 2048, 1536), QRect(0, 0, 1280, 800)},
        {"empty rectangle", QRect(5, 5, 0, 0), QRect(128, 16, 1024, 768)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowGeometry::clamped(c.saved, screen, standard), c.expected) << c.name;
    // A smaller screen than the default size, at an offset (a second screen).
    EXPECT_EQ(WindowGeometry::clamped(std::nullopt, QRect(1280, 0, 800, 600), standard),
              QRect(1280, 0, 800, 600));
}

TEST(WindowGeometry, SavedAndReadBackAcrossStarts) {
    QTemporaryDir dir;
    const QString path = dir.filePath("window.ini");
    EXPECT_FALSE(WindowGeometry::load(path));
    // The negative x comes back unchanged, so saving and loading do not clamp; only clamped does.
    ASSERT_TRUE(WindowGeometry::save(path, QRect(-20, 35, 900, 640)));
    EXPECT_EQ(WindowGeometry::load(path), QRect(-20, 35, 900, 640));

    // Each entry is malformed: three numbers, non-numbers, a negative width, and text that is not
    // ini at all.
    for (const char* garbage : {"[window]\ngeometry=1,2,3\n", "[window]\ngeometry=a,b,c,d\n",
                                "[window]\ngeometry=0,0,-5,10\n", "\x01\x02 not ini"}) {
        QFile file(path);
        // Truncate keeps a longer earlier entry from leaving bytes behind a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(garbage);
        file.close();
        EXPECT_FALSE(WindowGeometry::load(path)) << garbage;
    }
}
