/*
 * Tests the function rows of the settings screen against the shared state's database, its caches
 * folder, and the test environment's recording alerts and link opener. It covers clearing
 * downloads, restoring deleted library rows, opening the review page, pushing the about screen,
 * and the two information rows. Rows are addressed by index in the order MiscFunctionItem lists
 * them: 0 Restore, 1 Review, 2 About, 3 Clear Cache, 4 storage used, 5 version.
 */
#include "SettingScreenFixture.h"
#include "core/library/LibraryQueries.h"
#include "platform/RecordingAlertPresenter.h"
#include "platform/UrlOpener.h"
#include "settings/AboutViewController.h"
#include "settings/MiscSettingViewCell.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

class SettingFunctionsTest : public SettingScreenTest {
protected:
    // Runs the query and returns the first column of its first row as text, or an empty string
    // when there is no row.
    QString scalar(const char* sql) {
        SQLite::Statement statement(*g->database(), sql);
        return statement.executeStep() ? QString::fromStdString(statement.getColumn(0).getString())
                                       : QString();
    }

    // Writes a file of that many x bytes into the caches folder, and fails if the file cannot be
    // created.
    void write(const QString& name, int bytes) {
        QFile file(QDir(env.caches()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    QPushButton* button(int row) { return screen->miscCell(row)->getButton(); }
};

TEST_P(SettingFunctionsTest, ClearCacheRemovesTheLibraryFilesAndSaysHowMany) {
    // An item with guid g1, marked as having cached media.
    g->database()->exec(
        "insert into Items (id, channel, guid, mediaCached) values (1, 7, 'g1', 1)");
    write("g1.mp3", 600000);
    write("g1.html", 400000);
    write("picture.jpg", 250000);
    write("dictionary.zip", 1000);
    // The size is read when the function rows load, so the rows are reloaded after the files are
    // written.
    screen->loadMiscFunctions();
    screen->reloadData();
    // 600000 + 400000 + 250000 + 1000 bytes is 1251000, shown as 1.25MB, so every file in the
    // folder counts toward the size.
    EXPECT_EQ(screen->miscCell(4)->detail()->text(), "1.25MB");

    button(3)->click();
    ASSERT_NE(env.alerts().last(), nullptr);
    EXPECT_EQ(env.alerts().last()->title, "Information");
    // Three files go, the two named after g1 and the picture, while dictionary.zip stays.
    EXPECT_EQ(env.alerts().last()->message, "Deleted 3 Downloaded files!");
    EXPECT_EQ(QDir(env.caches()).entryList(QDir::Files), QStringList{"dictionary.zip"});
    // Clearing also resets the item's mediaCached flag.
    EXPECT_EQ(scalar("select mediaCached from Items where guid = 'g1'"), "0");
    EXPECT_EQ(screen->miscCell(4)->detail()->text(), "0.00MB");

    // With nothing left to delete, the second press reports that instead of a count.
    button(3)->click();
    EXPECT_EQ(env.alerts().last()->message, "You have downloaded nothing!");
}

TEST_P(SettingFunctionsTest, RestoreBringsBackItemsChannelsAndTheirRadioStreams) {
    // Deleted rows in items, channels, stations and vocabulary. Station 5 belongs to channel
    // 901001, which is in Channels; station 6 belongs to channel 999, which is not.
    g->database()->exec(
        "insert into Channels (id, publisher, title, deleted) values (11, 1, 'Health', 1);"
        "insert into Channels (id, publisher, title, deleted) values (901001, 901, 'News', 1);"
        "insert into Items (id, channel, guid, deleted) values (1, 11, 'a', 1);"
        "insert into Items (id, channel, guid, deleted) values (2, 11, 'b', 0);"
        "insert into RadioStations (id, channel, title, deleted) values (5, 901001, 'One', 1);"
        "insert into RadioStations (id, channel, title, deleted) values (6, 999, 'Gone', 1);"
        "insert into Vocabulary (word, deleted) values ('apple', 1);");
    button(0)->click();
    EXPECT_EQ(scalar("select count(*) from Items where deleted = 1"), "0");
    EXPECT_EQ(scalar("select count(*) from Channels where deleted = 1"), "0");
    EXPECT_EQ(scalar("select deleted from RadioStations where id = 5"), "0");
    // A stream whose group is not in the library, and vocabulary, stay marked.
    EXPECT_EQ(scalar("select deleted from RadioStations where id = 6"), "1");
    EXPECT_EQ(scalar("select deleted from Vocabulary where word = 'apple'"), "1");
    ASSERT_NE(env.alerts().last(), nullptr);
    EXPECT_EQ(env.alerts().last()->title, "Information");
    EXPECT_EQ(env.alerts().last()->message, "Deleted Channels & Article items has been restored!");
    EXPECT_EQ(env.alerts().last()->buttonTitles(), QStringList{"Ok"});
}

TEST_P(SettingFunctionsTest, RestoreThatFailsChangesNothingAndSaysSo) {
    // Dropping RadioStations makes the restore fail partway through.
    g->database()->exec("insert into Items (id, channel, guid, deleted) values (1, 11, 'a', 1);"
                        "drop table RadioStations;");
    button(0)->click();
    // The item's flag is still 1, so the failed restore leaves the items as they were.
    EXPECT_EQ(scalar("select deleted from Items where guid = 'a'"), "1");
    ASSERT_NE(env.alerts().last(), nullptr);
    EXPECT_TRUE(env.alerts().last()->message.startsWith("Deleted items could not be restored"))
        << env.alerts().last()->message.toStdString();
}

TEST_P(SettingFunctionsTest, ReviewOpensTheReviewPageOfTheSite) {
    button(1)->click();
    // Exactly one address opens, built from the site's base address.
    ASSERT_EQ(env.urls().opened.size(), 1u);
    EXPECT_EQ(env.urls().opened[0].toString(),
              g->sites().stringBaseUrl + "/quillory/redirectReview.php");
    EXPECT_EQ(env.alerts().last(), nullptr) << "nothing to say when the page opens";
}

// Without a browser the click must not pass in silence.
TEST_P(SettingFunctionsTest, AReviewPageThatCannotOpenSaysSo) {
    // Makes the opener report that no program can open links.
    env.urls().programsFound = false;
    button(1)->click();
    EXPECT_TRUE(env.urls().opened.empty());
    ASSERT_NE(env.alerts().last(), nullptr);
    EXPECT_EQ(env.alerts().last()->title, "Review Failed!");
    EXPECT_EQ(env.alerts().last()->message,
              QString::fromUtf8("Error Description：The browser could not be opened."));
}

TEST_P(SettingFunctionsTest, AboutPushesTheAboutPage) {
    // The screen builds its about page through this factory, so the test supplies a real
    // controller.
    screen->makeAboutScreen = [](QObject* parent) { return new AboutViewController(parent); };
    button(2)->click();
    auto* about = qobject_cast<AboutViewController*>(navigation->topViewController());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->title(), "About");
    EXPECT_EQ(about->address().path(), "/about/index.php");
}

TEST_P(SettingFunctionsTest, InformationRowsDoNothing) {
    // Rows 4 and 5 only show values, so clicks on them show no alert and push nothing.
    QTest::mouseClick(screen->miscCell(4), Qt::LeftButton);
    QTest::mouseClick(screen->miscCell(5), Qt::LeftButton);
    EXPECT_TRUE(env.alerts().shown.empty());
    EXPECT_EQ(navigation->topViewController(), screen);
    // A click on a function row itself runs its function, as its button does.
    QTest::mouseClick(screen->miscCell(1), Qt::LeftButton);
    // Row 1 is Review, so the click opens one address.
    EXPECT_EQ(env.urls().opened.size(), 1u);
}

SETTINGS_ON_BOTH_IDIOMS(SettingFunctionsTest);

} // namespace
