#include "BrowseScreenFixture.h"
#include "browse/HomeViewController.h"
#include "browse/ItemListModel.h"
#include "browse/PublishersCell.h"
#include "platform/Accessible.h"
#include "platform/BarButtonItem.h"
#include "platform/ImageButton.h"
#include "platform/NavigationItem.h"
#include "platform/Window.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "reader/PlayerBar.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <functional>

namespace {

// Every screen a person walks through, on both idioms, as screen readers and
// outside test drivers see it: named controls, titled rows, a window title
// that names the screen.
class ScreensAccessibilityTest : public BrowseScreenTest {
protected:
    // The visible lists' rows that screen readers would get without a title.
    static QStringList untitledRows(const QWidget* root) {
        QStringList untitled;
        for (const QListView* list : root->findChildren<QListView*>()) {
            if (!list->isVisibleTo(root) || !list->model())
                continue;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                if (!list->isRowHidden(row) &&
                    Accessible::rowTitle(list->model()->index(row, 0)).isEmpty())
                    untitled << QString("%1 row %2").arg(list->accessibleName()).arg(row);
        }
        return untitled;
    }

    // Buttons that show their image's name as text, their image being missing.
    static QStringList namesInPlaceOfImages(const QWidget* root) {
        QStringList missing;
        for (const ImageButton* button : root->findChildren<ImageButton*>())
            if (button->isVisibleTo(root) && !button->imageName().isEmpty() &&
                button->icon().isNull())
                missing << button->imageName();
        return missing;
    }

    // Everything the tree offers a screen reader, hidden objects too (Qt
    // lists a hidden control under its shown parent): those that say they
    // are hidden yet take the focus, and buttons without a name, as
    // "Role name (class)" entries.
    static QStringList hiddenFocusableOrNameless(QWidget* root) {
        // A screen reader asks from the event loop, once what was posted ran.
        QCoreApplication::sendPostedEvents();
        QStringList found;
        std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* child = node->child(i);
                if (!child || !child->isValid())
                    continue;
                const QAccessible::State state = child->state();
                const QString name = child->text(QAccessible::Name);
                const bool button = child->role() == QAccessible::Button ||
                                    child->role() == QAccessible::ButtonMenu;
                if ((state.invisible && state.focusable) || (button && name.trimmed().isEmpty()))
                    found << QString("%1 %2 (%3)%4")
                                 .arg(int(child->role()))
                                 .arg(name,
                                      child->object() ? child->object()->metaObject()->className()
                                                      : "",
                                      state.invisible ? " hidden" : "");
                visit(child);
            }
        };
        if (QAccessibleInterface* top = QAccessible::queryAccessibleInterface(root))
            visit(top);
        return found;
    }

    void expectScreen(const QString& title) {
        Window* window = delegate->window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->screenTitle(), title);
        EXPECT_EQ(Accessible::unnamedControls(window).join(", ").toStdString(), "")
            << title.toStdString();
        EXPECT_EQ(untitledRows(window).join(", ").toStdString(), "") << title.toStdString();
        EXPECT_EQ(namesInPlaceOfImages(window).join(", ").toStdString(), "") << title.toStdString();
        // The same through QAccessible, as a screen reader walks the tree.
        EXPECT_EQ(Accessible::unnamedInTree(window).join(", ").toStdString(), "")
            << title.toStdString();
        // A hidden control takes no focus, and every button has a name.
        EXPECT_EQ(hiddenFocusableOrNameless(window).join(", ").toStdString(), "")
            << title.toStdString();
        // Labels read what they show, descriptions are plain text.
        EXPECT_EQ(Accessible::labelsHidingText(window).join(", ").toStdString(), "")
            << title.toStdString();
        EXPECT_EQ(Accessible::descriptionsWithMarkup(window).join(", ").toStdString(), "")
            << title.toStdString();
    }

    static QList<QObject*> walked(QWidget* root) {
        QList<QObject*> objects;
        for (const Accessible::Node& node : Accessible::walk(root))
            objects << node.object;
        return objects;
    }
};

TEST_P(ScreensAccessibilityTest, EveryScreenNamesItsControlsRowsAndItself) {
    delegate->window()->resize(1024, 768);
    const QString home = delegate->homeView()->title();
    EXPECT_EQ(delegate->window()->screenTitle(), home);
    EXPECT_EQ(Accessible::unnamedControls(delegate->window()).join(", ").toStdString(), "");
    EXPECT_EQ(Accessible::unnamedInTree(delegate->window()).join(", ").toStdString(), "");
    EXPECT_EQ(hiddenFocusableOrNameless(delegate->window()).join(", ").toStdString(), "");
    // The publisher buttons lie over the list's first row, yet in the tree.
    const QList<QPushButton*> publishers = delegate->homeView()->publishersCell()->buttons();
    ASSERT_FALSE(publishers.isEmpty());
    const QList<QObject*> reached = walked(delegate->window());
    for (QPushButton* button : publishers)
        EXPECT_TRUE(reached.contains(button)) << button->accessibleName().toStdString();

    enter();
    expectScreen("VOA Special English");

    channels->refreshCategory();
    ASSERT_TRUE(waitIdle());
    channels->didSelectRow(0);
    ASSERT_GT(feed->model()->rowCount(), 0);
    expectScreen("Health Report");

    feed->didSelectRow(0);
    auto* article = qobject_cast<ArticleViewController*>(feed->articleView.data());
    ASSERT_NE(article, nullptr);
    ASSERT_TRUE(article->playerBar()->isVisibleTo(delegate->window()));
    expectScreen(article->item().title);

    navigation()->popViewController(false);
    expectScreen("Health Report");

    // Back home, now with the library filled.
    if (!tablet())
        navigation()->popViewController(false);
    channels->navigationItem()->leftBarButtonItem()->trigger();
    expectScreen(home);
}

TEST_P(ScreensAccessibilityTest, ASearchFieldWithTextNamesItsClearButton) {
    delegate->window()->resize(1024, 768);
    delegate->window()->show();
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    enter();
    ASSERT_NE(channels->searchBox(), nullptr);
    // The clear button shows once there is something to clear.
    channels->searchBox()->setText("bees");
    expectScreen("VOA Special English");
}

INSTANTIATE_TEST_SUITE_P(Idioms, ScreensAccessibilityTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Tablet" : "Phone");
                         });

} // namespace
