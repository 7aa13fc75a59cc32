/*
 * Tests the favorites screen on phone and tablet. It covers one section per publisher with that
 * publisher's favorites newest first, opening articles through a recording ScreenFactory, removing
 * favorites with the Delete key, and edit mode with per-row delete controls. The fixture seeds the
 * library with favorites from two publishers plus publisher 901, installs RecordingScreens and a
 * SocialHelper that writes its analytics to a log file, then shows the screen in a
 * NavigationController. Assertions read the list model through its roles and the library through
 * LibraryFixture.
 */
#include "browse/FavoriteViewController.h"
#include "browse/FavoriteListModel.h"
#include "core/FeedCellContents.h"
#include "core/FeedViewCell.h"
#include "core/GlobalVariables.h"
#include "core/ScreenFactory.h"
#include "core/SocialHelper.h"
#include "platform/BarButtonItem.h"
#include "platform/LibraryListView.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ShareSheet.h"
#include "platform/TabBarItem.h"
#include "support/LibraryFixture.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What an article screen was opened with.
struct OpenedArticle {
    QString guid, publisher, channel, channelName;
    ItemRow item;
    ItemRowList items;
    // A QPointer turns null once the screen is deleted, so records stay valid after a release.
    QPointer<ViewController> screen;
};

// The application's screens as the favorites see them: plain screens that
// record what they were opened with and when they were let go.
class RecordingScreens : public ScreenFactory {
public:
    // Records every argument and returns a plain screen parented to `parent`, which the navigation
    // test then expects on top.
    ViewController* articleScreen(const QString& guid, const QString& publisher,
                                  const QString& channel, const QString& channelName,
                                  const ItemRow& item, const ItemRowList& items,
                                  QObject* parent) override {
        auto* article = new ViewController(parent);
        opened.push_back({guid, publisher, channel, channelName, item, items, article});
        return article;
    }
    // A null pointer is ignored. Otherwise the release is recorded, the screen is deleted later,
    // and the caller's pointer is nulled so the favorites screen's articleView reads null
    // afterwards.
    void releaseArticle(QPointer<ViewController>& article) override {
        if (!article)
            return;
        released << article.data();
        article->deleteLater();
        article = nullptr;
    }
    // Returns null because no test here opens the radio.
    ViewController* radioScreen() override { return nullptr; }

    std::vector<OpenedArticle> opened;
    QList<ViewController*> released;
};

// Favorites of two publishers (and one favorite of the radio, which has no
// section) on a started shared state; the screen in a navigation
// controller, with an opener that records what it opens and releases.
class FavoriteScreenTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The idiom must be chosen before the shared state starts.
        env.device.idiom = GetParam() ? DeviceIdiom::Tablet : DeviceIdiom::Phone;
        g = &env.startGlobals();
        ASSERT_TRUE(g->database());
        rows = std::make_unique<LibraryFixture>(*g->database());
        g->database()->exec("insert or ignore into Publishers (id, name, shortName) values "
                            "(901, 'Radio', 'RADIO')");
        // VOA Special English: "both" is kept in two channels.
        favorite("101", "se-old", "2024-01-01 08:00:00", 1);
        favorite("101", "both", "2024-01-03 08:00:00", 1);
        favorite("102", "both", "2024-01-03 08:00:00", 1);
        // An item that is not a favorite, in a favorite's channel, must stay out of the list.
        rows->addItem("101", "not-favorite", "2024-01-05 08:00:00", "not-favorite", 1);
        // VOA Standard English: three favorites.
        favorite("201", "sd-1", "2024-02-01 08:00:00", 2);
        favorite("201", "sd-3", "2024-02-03 08:00:00", 2);
        favorite("202", "sd-2", "2024-02-02 08:00:00", 2);
        // The favorite under publisher 901 does not appear in the expected list.
        favorite("9001", "radio", "2024-03-01 08:00:00", 901);

        // The recording screens and the social helper are installed before the screen is built.
        // The previous helper instance is saved so TearDown can restore it.
        g->setScreens(&screens);
        SocialHelper::Config config;
        config.analyticsLogPath = env.path("analytics.log");
        social =
            std::make_unique<SocialHelper>(config, env.alerts(), env.urls(), sheet, env.clock());
        previousSocial = SocialHelper::getInstance();
        SocialHelper::setInstance(social.get());
        screen = std::make_unique<FavoriteViewController>();
        nav = std::make_unique<NavigationController>(screen.get());
        screen->view()->resize(480, 600);
        // The list is loaded by viewWillAppear, as when the screen is shown.
        screen->viewWillAppear(false);
    }

    void TearDown() override {
        // The navigation controller goes before the screen it holds. The screens and the social
        // helper are then unset.
        nav.reset();
        screen.reset();
        g->setScreens(nullptr);
        SocialHelper::setInstance(previousSocial);
    }

    void favorite(const QString& channel, const QString& guid, const QString& date, int publisher) {
        rows->addItem(channel, guid, date, "Title " + guid, publisher);
        // Marks every row with this guid, whatever its channel.
        rows->db().exec("update Items set isFavorite = 1 where guid = '" + guid.toStdString() +
                        "'");
    }

    // The rows as the list shows them: "# title" for a section header.
    QStringList shownRows() const {
        QStringList shown;
        FavoriteListModel* model = screen->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QVariant header = index.data(FavoriteListModel::SectionTitleRole);
            shown << (header.isValid()
                          ? "# " + header.toString()
                          : index.data(FavoriteListModel::CellRole).value<FeedCellContents>().guid);
        }
        return shown;
    }

    // Returns -1 when the guid is not shown.
    int rowOf(const QString& guid) const { return int(shownRows().indexOf(guid)); }

    void click(int row, QPoint inRow) {
        LibraryListView* table = screen->table();
        // Clicks at an offset inside the row's visual rectangle, in viewport coordinates.
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          rect.topLeft() + inRow);
    }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    std::unique_ptr<LibraryFixture> rows;
    std::unique_ptr<FavoriteViewController> screen;
    std::unique_ptr<NavigationController> nav;
    RecordingScreens screens;
    RecordingShareSheet sheet;
    std::unique_ptr<SocialHelper> social;
    SocialHelper* previousSocial = nullptr;
    // Aliases into the recording factory, so tests read what was opened and released without
    // qualifying.
    std::vector<OpenedArticle>& opened = screens.opened;
    QList<ViewController*>& released = screens.released;
    // The page views the screen reports, as the analytics log keeps them.
    QStringList pageViews() const {
        QStringList names;
        QFile file(env.path("analytics.log"));
        if (!file.open(QIODevice::ReadOnly))
            return names;
        // Each non-empty line is one JSON object. Its "kind" and "name" are joined with a space.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                names << QJsonDocument::fromJson(line)["kind"].toString() + " " +
                             QJsonDocument::fromJson(line)["name"].toString();
        return names;
    }
};

// "both" is shown once even though it is kept in two channels. Each section runs newest first, and
// the last header has no favorite rows under it.
const QStringList kShown{"# VOA Special English",
                         "both",
                         "se-old",
                         "# VOA Standard English",
                         "sd-3",
                         "sd-2",
                         "sd-1",
                         "# PBS News"};

TEST_P(FavoriteScreenTest, OneSectionPerPublisherEachFavoriteOnceNewestFirst) {
    EXPECT_EQ(shownRows(), kShown);
    EXPECT_EQ(screen->title(), "My Favorites");
    EXPECT_EQ(screen->tabBarItem()->title(), "Favorite");
    EXPECT_EQ(screen->tabBarItem()->imageName(), "favorite");
    const FeedCellContents cell = screen->model()
                                      ->index(rowOf("sd-2"), 0)
                                      .data(FavoriteListModel::CellRole)
                                      .value<FeedCellContents>();
    EXPECT_EQ(cell.title, "Title sd-2");
    EXPECT_EQ(cell.defaultImage, "sVOA.png");
    EXPECT_TRUE(cell.disclosure);
    EXPECT_FALSE(cell.showDownload || cell.deleteControl);
    // Rows of a section alternate from its first row, whatever came before.
    EXPECT_FALSE(screen->model()
                     ->index(rowOf("sd-3"), 0)
                     .data(FavoriteListModel::OddInSectionRole)
                     .toBool());
    EXPECT_TRUE(screen->model()
                    ->index(rowOf("sd-2"), 0)
                    .data(FavoriteListModel::OddInSectionRole)
                    .toBool());
    // A page view is written when it ends.
    EXPECT_TRUE(pageViews().isEmpty());
    // Nothing is logged while the screen is shown; the page view is written only when
    // viewWillDisappear ends it.
    env.clock().advance(3000);
    screen->viewWillDisappear(false);
    EXPECT_EQ(pageViews(), QStringList{"pageView Favorite"});
}

TEST_P(FavoriteScreenTest, AFavoriteOpensWithEveryFavoriteInScreenOrder) {
    screen->didSelectRow(rowOf("sd-1")); // the third of the second publisher
    ASSERT_EQ(opened.size(), 1u);
    const OpenedArticle& article = opened.front();
    EXPECT_EQ(article.guid, "sd-1");
    EXPECT_EQ(article.item.guid, "sd-1");
    EXPECT_EQ(article.publisher, "voaSD");
    EXPECT_EQ(article.channel, "201");
    EXPECT_EQ(article.channelName, "Favorite");
    // The article gets every favorite in screen order, without headers and with "both" once.
    QStringList next;
    for (const ItemRow& item : article.items)
        next << item.guid;
    EXPECT_EQ(next, QStringList({"both", "se-old", "sd-3", "sd-2", "sd-1"}));
    EXPECT_EQ(nav->topViewController(), article.screen.data());
    EXPECT_TRUE(article.screen->hidesBottomBarWhenPushed());
    EXPECT_EQ(screen->articleView, article.screen);

    // Opened again while it is shown: nothing new.
    screen->didSelectRow(rowOf("sd-1"));
    EXPECT_EQ(opened.size(), 1u);

    // Coming back ends the article's playback and lets it go.
    nav->popViewController(false);
    // Returning to the list, through viewWillAppear, releases the article once and clears
    // articleView.
    screen->viewWillAppear(false);
    EXPECT_EQ(released, QList<ViewController*>{article.screen.data()});
    EXPECT_EQ(screen->articleView, nullptr);

    // Header rows open nothing.
    screen->didSelectRow(0);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_P(FavoriteScreenTest, RemovingAFavoriteClearsEveryRowOfItsGuidAndKeepsTheItem) {
    LibraryListView* table = screen->table();
    // The Delete key acts on the current row.
    table->setCurrentIndex(table->model()->index(rowOf("both"), 0));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(table, &press);

    // Every row of the guid loses its favorite flag in both channels, but the item is not marked
    // deleted.
    EXPECT_EQ(rows->itemValue("101", "both", "isFavorite"), "0");
    EXPECT_EQ(rows->itemValue("102", "both", "isFavorite"), "0");
    EXPECT_EQ(rows->itemValue("101", "both", "deleted"), "0");
    QStringList expected = kShown;
    expected.removeAll("both");
    EXPECT_EQ(shownRows(), expected);
    // A header row removes nothing.
    screen->commitDelete(0);
    EXPECT_EQ(shownRows(), expected);
}

TEST_P(FavoriteScreenTest, EditShowsTheDeleteControlsUntilDone) {
    BarButtonItem* edit = nav->topViewController()->navigationItem()->rightBarButtonItem();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), "Edit");
    edit->trigger();
    EXPECT_EQ(edit->title(), "Done");
    ASSERT_TRUE(screen->isEditing());
    // In edit mode every non-header row shows its delete control instead of the disclosure.
    for (int row = 0; row < screen->model()->rowCount(); ++row) {
        const QModelIndex index = screen->model()->index(row, 0);
        if (index.data(FavoriteListModel::SectionTitleRole).isValid())
            continue;
        const auto cell = index.data(FavoriteListModel::CellRole).value<FeedCellContents>();
        EXPECT_TRUE(cell.deleteControl && !cell.disclosure) << row;
    }
    // Lets pending events run before the clicks below.
    QCoreApplication::processEvents();

    // While editing a row does not open; its delete control removes it.
    const int row = rowOf("sd-2");
    const QRect rect = screen->table()->visualRect(screen->model()->index(row, 0));
    // A click near the row's left edge neither opens the article nor removes the favorite.
    click(row, QPoint(20, rect.height() / 2));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(rows->itemValue("202", "sd-2", "isFavorite"), "1");
    const QRect control =
        FeedViewCell::layoutFor(1, rect.height(), rect.width(), GetParam()).deleteControl;
    click(row, control.center());
    EXPECT_EQ(rows->itemValue("202", "sd-2", "isFavorite"), "0");
    EXPECT_EQ(rowOf("sd-2"), -1);

    // After Done, a click on a row opens its article again.
    edit->trigger();
    EXPECT_EQ(edit->title(), "Edit");
    EXPECT_FALSE(screen->isEditing());
    click(rowOf("sd-3"), QPoint(20, 10));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().guid, "sd-3");
}

INSTANTIATE_TEST_SUITE_P(Idioms, FavoriteScreenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             // Names the two instances by idiom, so each test runs as Phone and as
                             // Tablet.
                             return std::string(p.param ? "Tablet" : "Phone");
                         });

} // namespace
