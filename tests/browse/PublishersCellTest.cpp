/*
 * Tests how PublishersCell turns publisher records into buttons: how many a phone or tablet keeps,
 * their frames, tool tips and accessible names, and whether updates reuse buttons. It also checks
 * where clicks lead and how pictures arrive from resources, from a late load or from the sample
 * server. Each fixture test starts shared globals and installs a screen factory that yields only a
 * radio screen. It puts the cell under a home view controller that roots a navigation stack and
 * logs every channel the cell hands to its delegate. Buttons are found by the object name
 * "publisher-" plus the short name, so updateButtons must run first.
 */
#include "browse/PublishersCell.h"
#include "core/ContentClients.h"
#include "core/ScreenFactory.h"
#include "platform/NavigationController.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Only the radio screen is asked for here.
class RadioOnlyScreens : public ScreenFactory {
public:
    // Returns null because no test here opens an article, and releaseArticle has nothing to
    // release.
    ViewController* articleScreen(const QString&, const QString&, const QString&, const QString&,
                                  const ItemRow&, const ItemRowList&, QObject*) override {
        return nullptr;
    }
    void releaseArticle(QPointer<ViewController>&) override {}
    // Hands out the same member on every call, so a test can compare the navigation top against
    // &screens.radio.
    ViewController* radioScreen() override { return &radio; }
    ViewController radio;
};

// Ids count up from 1 in list order. For {"VOASE", "PBS"}, the PBS record gets id "2", name "PBS
// name" and image "pbsButton.png".
QList<PublisherRecord> records(const QStringList& shortNames) {
    QList<PublisherRecord> list;
    int id = 0;
    for (const QString& shortName : shortNames)
        list << PublisherRecord{QString::number(++id), shortName + " name", shortName,
                                shortName.toLower() + "Button.png"};
    return list;
}

class PublishersCellTest : public ::testing::Test {
protected:
    // The screens go into the globals before any click asks for the radio screen. Home is the
    // navigation root, so a radio push lands on that stack. A width of 320 gives phone buttons
    // (320 - 24) / 2 = 148 wide.
    void SetUp() override {
        g->setScreens(&screens);
        cell.parentDelegate = &home;
        cell.enterChannel = [this](const QString& shortName, QWidget* button) {
            entered << shortName;
            enteredFrom = button;
        };
        cell.resize(320, 400);
    }
    QPushButton* button(const QString& shortName) {
        return cell.findChild<QPushButton*>("publisher-" + shortName);
    }

    TestEnvironment env;
    // Members initialize in declaration order, so env exists before g, and g exists before the
    // cell that takes its picture client.
    GlobalVariables* g = &env.startGlobals();
    RadioOnlyScreens screens;
    ViewController home;
    NavigationController navigation{&home};
    PublishersCell cell{DeviceIdiom::Phone, g->contentClients().pictures()};
    QStringList entered;
    QWidget* enteredFrom = nullptr;
};

TEST_F(PublishersCellTest, FivePublishersOnAPhoneLoseTheLastOne) {
    QList<PublisherRecord> list = records({"VOASE", "VOASD", "PBS", "RADIO", "SHARE"});
    cell.updateButtons(list);
    // updateButtons trims the caller's list as well, so a row height computed from it matches the
    // buttons shown.
    EXPECT_EQ(list.size(), 4); // the home screen's records too
    EXPECT_EQ(cell.buttons().size(), 4);
    EXPECT_EQ(button("SHARE"), nullptr);
    // 4 buttons on a phone make 2 rows: 8 + 2 × 68 = 144, each row being a 60 high button plus an
    // 8 gap. PBS, the third record, opens the second row at y 76, and RADIO sits at 8 + 148 + 8 =
    // 164.
    EXPECT_EQ(PublishersCell::rowHeight(int(list.size()), DeviceIdiom::Phone), 144);
    EXPECT_EQ(button("PBS")->geometry(), QRect(8, 76, 148, 60));
    EXPECT_EQ(button("RADIO")->geometry(), QRect(164, 76, 148, 60));
    EXPECT_EQ(button("PBS")->accessibleName(), "PBS name");
}

TEST_F(PublishersCellTest, AServersMarkupInANameShowsAsText) {
    QList<PublisherRecord> list = records({"VOASE", "PBS"});
    list[0].name = "<b>Bold</b> <img src=\"http://example.com/x.png\">";
    cell.updateButtons(list);
    ASSERT_NE(button("VOASE"), nullptr);
    const QString toolTip = button("VOASE")->toolTip();
    // Qt renders a tool tip that might be rich text as markup.
    QTextDocument shown;
    // Mirrors how Qt shows a tool tip, so the check passes only when the markup in the name comes
    // back as literal characters.
    if (Qt::mightBeRichText(toolTip))
        shown.setHtml(toolTip);
    else
        shown.setPlainText(toolTip);
    EXPECT_EQ(shown.toPlainText(), list[0].name);
    EXPECT_EQ(button("VOASE")->accessibleName(), list[0].name);
}

TEST_F(PublishersCellTest, FivePublishersOnATabletAllShow) {
    PublishersCell tablet(DeviceIdiom::Tablet, g->contentClients().pictures());
    // 408 is the tablet row height for 5. The fifth button lands at 8 + 4 × 68 = 280 and spans 320
    // - 16 = 304.
    tablet.resize(320, 408);
    QList<PublisherRecord> list = records({"VOASE", "VOASD", "PBS", "RADIO", "SHARE"});
    tablet.updateButtons(list);
    EXPECT_EQ(tablet.buttons().size(), 5);
    EXPECT_EQ(tablet.buttons().last()->geometry(), QRect(8, 280, 304, 60));
}

TEST_F(PublishersCellTest, TheSameRecordsKeepTheirButtons) {
    QList<PublisherRecord> list = records({"VOASE", "PBS"});
    cell.updateButtons(list);
    QPushButton* first = button("VOASE");
    QList<PublisherRecord> same = list;
    cell.updateButtons(same);
    // An equal list keeps the very same button object, not a rebuilt one.
    EXPECT_EQ(button("VOASE"), first);

    QList<PublisherRecord> other = records({"PBS", "VOASE"});
    cell.updateButtons(other);
    // Lets queued events run before the count after a reorder is checked.
    QTest::qWait(0);
    EXPECT_EQ(cell.buttons().size(), 2);
    EXPECT_EQ(cell.buttons().first()->objectName(), "publisher-PBS");
}

TEST_F(PublishersCellTest, RadioInAnyCaseOpensTheRadioScreenOnce) {
    QList<PublisherRecord> list = records({"VOASE", "radio"});
    cell.updateButtons(list);
    button("radio")->click();
    // The lowercase short name still opens the radio screen and skips the delegate.
    EXPECT_EQ(navigation.topViewController(), &screens.radio);
    EXPECT_TRUE(entered.isEmpty());
    button("radio")->click();
    // The second click pushes nothing more, so the stack stays at home plus radio.
    EXPECT_EQ(navigation.viewControllers().size(), 2);
}

TEST_F(PublishersCellTest, OtherButtonsGoToTheDelegateWithTheirButton) {
    QList<PublisherRecord> list = records({"VOASE", "SHARE"});
    cell.updateButtons(list);
    button("SHARE")->click();
    button("VOASE")->click();
    // Other buttons reach enterChannel in click order, each passing its own button, and push
    // nothing.
    EXPECT_EQ(entered, QStringList({"SHARE", "VOASE"}));
    EXPECT_EQ(enteredFrom, button("VOASE"));
    EXPECT_EQ(navigation.viewControllers().size(), 1);
}

TEST_F(PublishersCellTest, ResourceImagesShowAtOnceAndMissingOnesShowTheName) {
    QList<PublisherRecord> list = records({"PBS", "NOPE"});
    cell.updateButtons(list);
    // A resource picture shows at once with empty text. A record with no picture falls back to its
    // name as text.
    EXPECT_FALSE(button("PBS")->icon().isNull());
    EXPECT_TRUE(button("PBS")->text().isEmpty());
    EXPECT_TRUE(button("NOPE")->icon().isNull());
    EXPECT_EQ(button("NOPE")->text(), "NOPE name");
}

TEST_F(PublishersCellTest, ALatePictureGoesToTheFirstRecordNamingIt) {
    QList<PublisherRecord> list = records({"A", "B"});
    list[0].image = "http://127.0.0.1:1/media/publishers/B.png";
    list[1].image = "http://127.0.0.1:1/media/publishers/B.png";
    cell.updateButtons(list);
    QImage picture(30, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Both records name B.png, and the loaded image goes only to the first of them, A.
    cell.onCompleteLoadImageFile(picture, "B.png");
    EXPECT_FALSE(button("A")->icon().isNull());
    EXPECT_TRUE(button("B")->icon().isNull());
}

TEST(PublishersCellOnServer, PictureAddressesArriveAndAreCached) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    TestEnvironment env;
    env.sites = {server.baseUrl()};
    GlobalVariables& g = env.startGlobals();
    PublishersCell cell(DeviceIdiom::Tablet, g.contentClients().pictures());
    cell.resize(320, 136);
    QList<PublisherRecord> list{
        {"901", "Live Radio", "RADIO", server.baseUrl() + "/media/publishers/RADIO.png"}};
    cell.updateButtons(list);
    QPushButton* button = cell.buttons().value(0);
    ASSERT_NE(button, nullptr);
    // The icon is set only after the picture is fetched from the server, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->icon().isNull(); }, kPatientWaitMs));

    // Once cached, a new cell shows the picture at once.
    PublishersCell again(DeviceIdiom::Tablet, g.contentClients().pictures());
    again.resize(320, 136);
    // This second cell shares the same pictures client and shows the picture without waiting.
    again.updateButtons(list);
    EXPECT_FALSE(again.buttons().value(0)->icon().isNull());
}

} // namespace
