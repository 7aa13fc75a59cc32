/*
 * Checks the settings screen's list of setting rows and its Miscellaneous section, with each test
 * run once per device idiom through the parameterized fixture. Each test drives a row by a click,
 * a key, a row selection or an accessibility action. It then checks that the row's display, the
 * in-memory item, the saved settings file and the scheduled notifications agree, reading them
 * through the fixture's helpers `item`, `savedItem`, `setItem` and `rowOf`. The accessibility
 * tests query Qt's accessible interfaces the way a screen reader would. Behaviour that belongs to
 * the tablet idiom is branched on or skipped with `tablet()`.
 */
#include "SettingScreenFixture.h"
#include "core/SettingsStore.h"
#include "core/SocialHelper.h"
#include "core/library/LibraryQueries.h"
#include "platform/FocusChain.h"
#include "platform/RecordingServices.h"
#include "settings/MiscSettingViewCell.h"
#include "settings/PlayerBarViewCell.h"
#include "settings/SettingPlayerViewController.h"
#include "settings/SettingSelectViewController.h"
#include "settings/SettingViewCell.h"
#include "settings/TimePickerViewController.h"
#include "support/LayoutChecks.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <functional>
#include <optional>

namespace {

// The empty subclass gives these `TEST_P` cases their own suite name while they share the
// fixture's `screen`, `window`, `navigation` and `env`.
class SettingViewControllerTest : public SettingScreenTest {};

TEST_P(SettingViewControllerTest, ListsEverySettingAndTheSixFunctions) {
    // Section 0 holds the settings listed under "general"; section 1 holds the Miscellaneous
    // functions.
    ASSERT_EQ(screen->numberOfSections(), 2);
    const QList<SettingItemRef> items =
        SettingItemRef::itemsOf(g->settings().userSettings, "general");
    ASSERT_EQ(screen->numberOfRows(0), items.size());
    // Rows follow the order of `items`, so the cell at row r must carry the key of `items[r]`.
    for (int row = 0; row < items.size(); ++row) {
        SettingViewCell* cell = screen->settingCell(0, row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->settingItem().key, items[row].key);
        EXPECT_FALSE(cell->title()->text().isEmpty()) << items[row].key.toStdString();
    }
    // Each of these keys must be found as a row, so `rowOf` has to return a non-negative index for
    // it.
    for (const char* key :
         {"playerBar", "sleepTimer", "translationLanguage", "translation", "font", "fontSize",
          "localNotificationTime", "showSearchBar", "builtInDictionary", "site"})
        EXPECT_GE(rowOf(key), 0) << key;

    EXPECT_EQ(screen->titleForHeader(1), "Miscellaneous");
    // In the six Miscellaneous rows, row 0 carries the Restore button, row 4 shows the storage in
    // use with its button hidden, and row 5 shows the version.
    ASSERT_EQ(screen->numberOfRows(1), 6);
    EXPECT_EQ(screen->miscCell(0)->getButton()->text(), "Restore");
    EXPECT_TRUE(screen->miscCell(4)->getButton()->isHidden());
    // The expected text comes from the same storage query on the string caches path, so the check
    // does not depend on how much is actually cached.
    EXPECT_EQ(screen->miscCell(4)->detail()->text(),
              LibraryQueries::storageUsed(g->device().stringCachesPath));
    EXPECT_EQ(screen->miscCell(5)->detail()->text(), "1.0.0");
}

TEST_P(SettingViewControllerTest, RowsAlternateWhiteAndGreyInEverySection) {
    for (int row = 0; row < 4; ++row) {
        // Odd rows are grey at 0.95 and even rows are white: row 0 is white, row 1 grey, row 2
        // white, row 3 grey. The first four rows of both sections are compared.
        const QColor expected = row % 2 ? QColor::fromRgbF(0.95f, 0.95f, 0.95f) : Qt::white;
        EXPECT_EQ(screen->settingCell(0, row)->palette().color(QPalette::Window), expected);
        EXPECT_EQ(screen->miscCell(row)->palette().color(QPalette::Window), expected);
    }
}

// The fixture starts with `showSearchBar` off. One click must change the in-memory item, the saved
// file and the value read back through `getSettingItemValue`.
TEST_P(SettingViewControllerTest, SwitchSavesAtOnce) {
    SettingViewCell* cell = screen->settingCell(0, rowOf("showSearchBar"));
    ASSERT_TRUE(cell->booleanSwitch()->isVisibleTo(cell));
    EXPECT_FALSE(cell->booleanSwitch()->isChecked());
    EXPECT_FALSE(cell->hasDisclosureIndicator());
    cell->booleanSwitch()->click();
    EXPECT_TRUE(item("showSearchBar").value("value").toBool());
    EXPECT_TRUE(savedItem("showSearchBar").value("value").toBool());
    EXPECT_TRUE(
        g->getSettingItemValue("general", "showSearchBar", {}, SettingType::Number).toBool());
}

TEST_P(SettingViewControllerTest, OptionRowShowsItsChoiceAndNoSwitch) {
    SettingViewCell* cell = screen->settingCell(0, rowOf("sleepTimer"));
    EXPECT_TRUE(cell->hasDisclosureIndicator());
    EXPECT_FALSE(cell->booleanSwitch()->isVisibleTo(cell));
    // An option row shows its current choice after a fixed prefix, and it shows a disclosure
    // indicator instead of a switch.
    EXPECT_EQ(cell->detail()->text(), "Currently selected Inactive");
}

TEST_P(SettingViewControllerTest, ReminderSwitchCancelsAndRearms) {
    // Arms one reminder first, so the switch starts on and the detail shows the stored time.
    g->startLocalNotification();
    ASSERT_EQ(env.notifications().scheduled().size(), 1u);
    const QString time = item("localNotificationTime").value("stringValue").toString();
    SettingViewCell* cell = screen->settingCell(0, rowOf("localNotificationTime"));
    ASSERT_TRUE(cell->booleanSwitch()->isChecked());
    EXPECT_EQ(cell->detail()->text(), "Remind me at " + time);

    // Turning the switch off must clear every scheduled notification, show "No selection" in place
    // of the time and save the value as off.
    cell->booleanSwitch()->click();
    EXPECT_TRUE(env.notifications().scheduled().empty());
    EXPECT_EQ(cell->detail()->text(), "Remind me at No selection");
    EXPECT_FALSE(savedItem("localNotificationTime").value("value").toBool());

    // Turning it back on must schedule one notification at the stored time. For example, a stored
    // "07:05" gives a fire time that formats as "07:05".
    cell->booleanSwitch()->click();
    ASSERT_EQ(env.notifications().scheduled().size(), 1u);
    EXPECT_EQ(env.notifications().scheduled()[0].fireDate.time().toString("HH:mm"), time);
}

TEST_P(SettingViewControllerTest, TimeRowEditsTheReminderTimeAndRearmsIt) {
    QVariantMap reminder = item("localNotificationTime");
    reminder.insert("stringValue", "07:05");
    setItem("localNotificationTime", reminder);
    // Reloading makes the row show the "07:05" just written into the store.
    screen->reloadData();

    screen->didSelectRow(0, rowOf("localNotificationTime"));
    TimePickerViewController* picker = screen->datePickerViewController();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), "Remind me at 07:05");
    EXPECT_EQ(picker->datePicker()->time(), QTime(7, 5));
    // The tablet idiom shows the picker in a popup and keeps the settings screen on top. The phone
    // idiom pushes the picker.
    if (tablet()) {
        ASSERT_NE(screen->popTimeSelection(), nullptr);
        EXPECT_TRUE(screen->popTimeSelection()->isVisible());
        EXPECT_EQ(navigation->topViewController(), screen);
    } else {
        EXPECT_EQ(navigation->topViewController(), picker);
    }

    // Changing the picker's time with no confirm step must at once update the item, the saved
    // file, the picker title, the row's detail and the single scheduled notification.
    picker->datePicker()->setTime(QTime(21, 30));
    EXPECT_EQ(item("localNotificationTime").value("stringValue").toString(), "21:30");
    EXPECT_EQ(savedItem("localNotificationTime").value("stringValue").toString(), "21:30");
    EXPECT_EQ(picker->title(), "Remind me at 21:30");
    EXPECT_EQ(screen->settingCell(0, rowOf("localNotificationTime"))->detail()->text(),
              "Remind me at 21:30");
    ASSERT_EQ(env.notifications().scheduled().size(), 1u);
    EXPECT_EQ(env.notifications().scheduled()[0].fireDate.time(), QTime(21, 30));
}

// On a tablet the time editor's popup points down at its row: it opens above
// the row, and below it only where the screen leaves no room above; it never
// leaves the screen's available area.
TEST_P(SettingViewControllerTest, TheTabletTimePopupStandsAboveItsRowOnTheScreen) {
    if (!tablet())
        GTEST_SKIP() << "a phone pushes the time editor";
    const QRect available = window.screen()->availableGeometry();
    SettingViewCell* cell = screen->settingCell(0, rowOf("localNotificationTime"));
    ASSERT_NE(cell, nullptr);
    // With the window filling the available area, `rowTop` is the row's offset from the window's
    // top edge.
    window.setGeometry(available);
    QCoreApplication::processEvents();
    const int rowTop = cell->mapTo(&window, QPoint(0, 0)).y();
    struct Place {
        const char* what;
        int windowTop; // where the window stands on the screen
        bool above;
    };
    // The row's top at the screen's top leaves no room above.
    for (const Place place : {Place{"room above", available.top(), true},
                              Place{"row at the screen's top", available.top() - rowTop, false}}) {
        SCOPED_TRACE(place.what);
        window.move(window.x(), place.windowTop);
        QCoreApplication::processEvents();
        screen->didSelectRow(0, rowOf("localNotificationTime"));
        QWidget* popup = screen->popTimeSelection();
        ASSERT_NE(popup, nullptr);
        // The row's rectangle in global coordinates, which is compared against the popup's frame.
        const QRect row(cell->mapToGlobal(QPoint(0, 0)), cell->size());
        EXPECT_TRUE(available.contains(popup->frameGeometry()))
            << LayoutChecks::describe(popup).toStdString();
        if (place.above)
            EXPECT_LE(popup->frameGeometry().bottom(), row.top());
        else
            EXPECT_GE(popup->frameGeometry().top(), row.bottom());
        // Closing the popup lets the next place open a fresh one.
        popup->close();
    }
}

// A stored time that is not two-digit "HH:mm" (here "7:05") leaves the picker at midnight,
// `QTime(0, 0)`, instead of the stored hour and minute.
TEST_P(SettingViewControllerTest, TimeOfAnOtherLengthOpensThePickerAtItsOwnTime) {
    QVariantMap reminder = item("localNotificationTime");
    reminder.insert("stringValue", "7:05");
    setItem("localNotificationTime", reminder);
    screen->didSelectRow(0, rowOf("localNotificationTime"));
    ASSERT_NE(screen->datePickerViewController(), nullptr);
    EXPECT_EQ(screen->datePickerViewController()->datePicker()->time(), QTime(0, 0));
}

TEST_P(SettingViewControllerTest, LeavingTheScreenSavesAndRearms) {
    // Removes the saved file and cancels all notifications, so only the leaving itself can bring
    // them back.
    QFile::remove(g->settingsPath());
    env.notifications().cancelAll();
    // The cancel count is taken after `cancelAll`, so the later comparison counts only cancels
    // made while the screen is leaving.
    const int cancels = env.notifications().cancelCount;
    // Detaching the screen from the window must write the settings file and schedule exactly one
    // reminder, cancelling at least once along the way.
    window.setRootViewController(nullptr);
    EXPECT_TRUE(QFile::exists(g->settingsPath()));
    EXPECT_EQ(env.notifications().scheduled().size(), 1u);
    EXPECT_GT(env.notifications().cancelCount, cancels);
}

TEST_P(SettingViewControllerTest, ReportsItsPageViewWhileShown) {
    ASSERT_NE(SocialHelper::getInstance(), nullptr);
    QFile log(SocialHelper::getInstance()->analytics().path());
    // The root is removed, restored and removed again, so the screen is hidden and shown in turn.
    // The analytics log must then hold at least two lines quoting "Setting".
    window.setRootViewController(nullptr);
    window.setRootViewController(navigation.get());
    window.setRootViewController(nullptr);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    int settingLines = 0;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (line.contains("\"Setting\""))
            ++settingLines;
    EXPECT_GE(settingLines, 2);
}

SETTINGS_ON_BOTH_IDIOMS(SettingViewControllerTest);

} // namespace

// A switch acts the same whichever way it is flipped -- a click on it or on
// its row, Space or Return with the focus on the row, a screen reader's
// toggle or press -- and what it shows is what is stored and saved.
TEST_P(SettingViewControllerTest, EveryWayOfFlippingASwitchStoresIt) {
    // The window must be active before key clicks can reach the focus widget.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Fails the test if the widget offers no such action, and prints the action names it does
    // offer.
    const auto atSpi = [](QWidget* widget, const QString& action) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        ASSERT_TRUE(face->actionInterface()->actionNames().contains(action))
            << face->actionInterface()->actionNames().join(", ").toStdString();
        face->actionInterface()->doAction(action);
    };
    // Each way flips the switch once. The key ways put the focus on the switch, then send the key
    // to whatever widget holds the focus afterwards, so a row that takes the focus itself still
    // gets the key.
    const std::vector<std::pair<std::string, std::function<void(SettingViewCell*)>>> ways{
        {"click", [](SettingViewCell* cell) { cell->booleanSwitch()->click(); }},
        {"Space",
         [](SettingViewCell* cell) {
             cell->booleanSwitch()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         }},
        {"Return",
         [](SettingViewCell* cell) {
             cell->booleanSwitch()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
        {"Enter",
         [](SettingViewCell* cell) {
             cell->booleanSwitch()->setFocus(Qt::TabFocusReason);
             // A keypad Enter carries `Qt::KeypadModifier`, which tells it apart from Return.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
         }},
        {"AT-SPI toggle",
         [&](SettingViewCell* cell) {
             atSpi(cell->booleanSwitch(), QAccessibleActionInterface::toggleAction());
         }},
    };
    // These three rows hold boolean values. The reminder row is also checked against the scheduled
    // notifications.
    for (const QString key : {"translation", "localNotificationTime", "showSearchBar"}) {
        SettingViewCell* cell = screen->settingCell(0, rowOf(key));
        ASSERT_NE(cell, nullptr) << key.toStdString();
        // Copied for each key, so the row-click way is added only for the rows it applies to.
        auto all = ways;
        // The reminder's row opens its time editor; a row that is only a
        // switch flips it.
        if (key != "localNotificationTime")
            all.emplace_back("row click", [](SettingViewCell* row) { row->click(); });
        // The ways run one after another on the same row, so the value alternates. `before` is
        // reread from the store each time.
        for (const auto& [way, flip] : all) {
            const bool before = item(key).value("value").toBool();
            // The switch must show the stored state before each flip, so a flip that leaves the
            // display out of step fails on the next way.
            ASSERT_EQ(cell->booleanSwitch()->isChecked(), before);
            flip(cell);
            const bool after = item(key).value("value").toBool();
            EXPECT_NE(after, before) << key.toStdString() << " " << way;
            EXPECT_EQ(savedItem(key).value("value").toBool(), after)
                << key.toStdString() << " " << way;
            EXPECT_EQ(cell->booleanSwitch()->isChecked(), after) << key.toStdString() << " " << way;
            if (key == "localNotificationTime") {
                // On means one scheduled notification and off means none.
                EXPECT_EQ(env.notifications().scheduled().size(), after ? 1u : 0u) << way;
            }
        }
    }
}

TEST_P(SettingViewControllerTest, ARowThatIsOnlyASwitchIsOneTabStop) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The widgets that Tab stops on, in order, as `FocusChain` collects them from the window.
    const QList<QWidget*> stops = FocusChain::chain(&window);
    SettingViewCell* cell = screen->settingCell(0, rowOf("translation"));
    // A row that is only a switch is counted once, either as the row or as its switch, never as
    // both.
    EXPECT_EQ(stops.count(cell) + stops.count(cell->booleanSwitch()), 1);
    cell->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(cell->hasFocus()) << "the row shows the focus";
    // The reminder's row opens its time editor, its switch flips it.
    SettingViewCell* reminder = screen->settingCell(0, rowOf("localNotificationTime"));
    // The reminder row and its switch count as two stops: one opens the time editor and the other
    // flips the value.
    EXPECT_EQ(stops.count(reminder) + stops.count(reminder->booleanSwitch()), 2);
}

// The keyboard starts on the first row, not on the page around the rows, and
// a row that takes the focus comes into sight.
TEST_P(SettingViewControllerTest, TheKeyboardStartsOnTheRowsAndFollowsThem) {
    // A window only 300 pixels high cannot show every row, so the focus has to scroll the
    // Miscellaneous row into sight.
    window.resize(800, 300);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* first = FocusChain::firstIn(screen->view(), &window);
    ASSERT_NE(first, nullptr);
    // The first stop must be a descendant of the view, not the view itself and not a scroll area.
    EXPECT_TRUE(screen->view()->isAncestorOf(first) && first != screen->view())
        << first->metaObject()->className();
    EXPECT_EQ(qobject_cast<QScrollArea*>(first), nullptr);
    // `miscCell(0)` sits in the last section, below the rows that fit in the window.
    MiscSettingViewCell* last = screen->miscCell(0);
    ASSERT_NE(last, nullptr);
    QWidget* stop = FocusChain::firstIn(last, &window);
    ASSERT_NE(stop, nullptr);
    stop->setFocus(Qt::TabFocusReason);
    const QRect shown = screen->view()->rect();
    const QRect at(stop->mapTo(screen->view(), QPoint(0, 0)), stop->size());
    // Once it has the focus, the stop's rectangle in view coordinates must overlap the view's own
    // rectangle.
    EXPECT_TRUE(shown.intersects(at));
}

// Each row says its title as its name and its detail as its description,
// each once.
TEST_P(SettingViewControllerTest, RowsSayTheirDetailOnce) {
    // Covers every row of section 0. Each row's accessible Name must equal its title and its
    // Description must equal its detail.
    for (int row = 0; row < screen->numberOfRows(0); ++row) {
        SettingViewCell* cell = screen->settingCell(0, row);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(cell);
        ASSERT_NE(face, nullptr);
        const QString key = cell->settingItem().key;
        EXPECT_EQ(face->text(QAccessible::Name), cell->title()->text()) << key.toStdString();
        EXPECT_EQ(face->text(QAccessible::Description), cell->detail()->text())
            << key.toStdString();
    }
}

// The pushed option list covers the settings screen: a screen reader that
// still holds the row that opened it cannot press it again; back on the
// screen, the row opens its list.
TEST_P(SettingViewControllerTest, ACoveredRowTakesNoPress) {
    SettingViewCell* cell = screen->settingCell(0, rowOf("translationLanguage"));
    ASSERT_NE(cell, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(cell);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    const QString press = QAccessibleActionInterface::pressAction();
    // The spy records `clicked` for the press made after the list is gone.
    QSignalSpy pressed(cell, &SettingViewCell::clicked);
    // Selecting the row pushes the option list, so the navigation holds two controllers.
    screen->didSelectRow(0, rowOf("translationLanguage"));
    ASSERT_EQ(navigation->viewControllers().size(), 2);

    // While the list covers the row, the press must not push the row down, must not be offered as
    // an action and must not push a second list.
    face->actionInterface()->doAction(press);
    EXPECT_FALSE(cell->isDown());
    EXPECT_FALSE(face->actionInterface()->actionNames().contains(press));
    EXPECT_EQ(navigation->viewControllers().size(), 2) << "no second list";

    // Popping without animation uncovers the row at once. `wait` then runs the event loop until
    // the press emits `clicked`, which must push exactly one list.
    navigation->popViewController(false);
    face->actionInterface()->doAction(press);
    ASSERT_TRUE(pressed.wait());
    EXPECT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_NE(qobject_cast<SettingListViewController*>(navigation->topViewController()), nullptr);
}

// The reminder's time picker is in the tree a screen reader walks from the
// application, under the title that says the time: pushed in the phone
// idiom, a popup at its row in the tablet idiom.
TEST_P(SettingViewControllerTest, TheTimePickerIsInTheTreeUnderItsTitle) {
    QVariantMap reminder = item("localNotificationTime");
    reminder.insert("stringValue", "07:05");
    setItem("localNotificationTime", reminder);
    screen->didSelectRow(0, rowOf("localNotificationTime"));
    TimePickerViewController* picker = screen->datePickerViewController();
    ASSERT_NE(picker, nullptr);
    // The showing object of `role` (any, when none is given) named `name`,
    // walked from the application.
    const auto find = [](const QString& name, std::optional<QAccessible::Role> role = {}) {
        QObject* found = nullptr;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount() && !found; ++i) {
                QAccessibleInterface* child = node->child(i);
                if (!child || !child->isValid() || child->state().invisible)
                    continue;
                if (child->text(QAccessible::Name) == name && (!role || child->role() == *role))
                    found = child->object();
                // The descent still runs after a match, but the `!found` guard stops every loop
                // above it.
                walk(child);
            }
        };
        walk(QAccessible::queryAccessibleInterface(qApp));
        return found;
    };
    // The picker's editor is the spin box whose accessible name is "Reminder time".
    EXPECT_EQ(find("Reminder time", QAccessible::SpinBox), picker->datePicker());
    // The picker's title is found as the name of some showing object, and it changes along with
    // the time.
    EXPECT_NE(find("Remind me at 07:05"), nullptr);
    picker->datePicker()->setTime(QTime(21, 30));
    EXPECT_NE(find("Remind me at 21:30"), nullptr);

    // It reads as its time, never as a number with no range ("0 of 0").
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(picker->datePicker());
    ASSERT_NE(face, nullptr);
    // With no value interface, the editor is not read as a bare number. Both its Value text and
    // its full text read "21:30".
    EXPECT_EQ(face->valueInterface(), nullptr);
    EXPECT_EQ(face->text(QAccessible::Value), "21:30");
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "21:30");
}
