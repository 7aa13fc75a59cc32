/*
 * Tests MessageBoxAlertPresenter, which shows an AlertView as a QMessageBox and reports answers
 * through the alert's clickedButtonAtIndex and didDismissWithButtonIndex callbacks. When a cancel
 * button is present it is index 0, and the other buttons follow it; closing a box counts as
 * cancel. show does not block, and tests reach the boxes through openBoxes, while showModal runs a
 * nested loop and returns the chosen index. Other tests cover plain-text display of outside text,
 * the message's line width, blocking input to the owning window, and merging an alert with a
 * matching one already open.
 */
#include "platform/MessageBoxAlertPresenter.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Records every index a callback reports, in order, so a test can tell a single call from several.
struct Answers {
    QList<int> clicked;
    QList<int> dismissed;
};

// The callbacks capture answers by reference, so answers must outlive the alert's presentation.
AlertViewPtr makeAlert(const QString& cancel, const QStringList& others, Answers& answers) {
    auto alert = AlertView::make("Information", "Message", cancel, others);
    alert->clickedButtonAtIndex = [&answers](int i) { answers.clicked << i; };
    alert->didDismissWithButtonIndex = [&answers](int i) { answers.dismissed << i; };
    return alert;
}

// Finds a box's button by its visible text, or returns nullptr.
QAbstractButton* buttonTitled(QMessageBox* box, const QString& title) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == title)
            return button;
    return nullptr;
}

} // namespace

TEST(MessageBoxAlertPresenter, ButtonsReportTheirIndexWithAndWithoutCancel) {
    struct Case {
        QString cancel;
        QStringList others;
        QString press;
        int expected;
    };
    // With a cancel button, it is index 0 and the others count from 1, so "Later" in Cancel, Open,
    // Later is 2. Without a cancel button, the others start at 0.
    const std::vector<Case> cases{
        {"No thanks!", {"Yes please!"}, "No thanks!", 0},
        {"No thanks!", {"Yes please!"}, "Yes please!", 1},
        {"Cancel", {"Open", "Later"}, "Later", 2},
        {"", {"OK"}, "OK", 0},
        {"", {"First", "Second"}, "Second", 1},
    };
    for (const Case& c : cases) {
        // A fresh presenter for each case, so openBoxes holds only this case's box.
        MessageBoxAlertPresenter presenter;
        Answers answers;
        presenter.show(makeAlert(c.cancel, c.others, answers));
        ASSERT_EQ(presenter.openBoxes().size(), 1);
        QMessageBox* box = presenter.openBoxes().first();
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isModal()) << "show does not block";
        EXPECT_TRUE(answers.clicked.isEmpty()) << "nothing before a press";
        QAbstractButton* button = buttonTitled(box, c.press);
        ASSERT_NE(button, nullptr) << c.press.toStdString();
        EXPECT_EQ(button->accessibleName(), c.press);
        button->click();
        // One press calls both callbacks once, with the same index, and hides the box.
        EXPECT_EQ(answers.clicked, QList<int>{c.expected}) << c.press.toStdString();
        EXPECT_EQ(answers.dismissed, QList<int>{c.expected});
        EXPECT_FALSE(box->isVisible());
    }
}

TEST(MessageBoxAlertPresenter, ClosingTheBoxIsCancel) {
    MessageBoxAlertPresenter presenter;
    Answers answers;
    presenter.show(makeAlert("Cancel", {"Download"}, answers));
    // Closing the box reports index 0, the cancel button's index, to both callbacks.
    presenter.openBoxes().first()->close();
    EXPECT_EQ(answers.clicked, QList<int>{0});
    EXPECT_EQ(answers.dismissed, QList<int>{0});
}

TEST(MessageBoxAlertPresenter, SeveralButtonsWithoutCancelCannotBeClosedAway) {
    MessageBoxAlertPresenter presenter;
    Answers answers;
    presenter.show(makeAlert("", {"Buy", "Rent"}, answers));
    QMessageBox* box = presenter.openBoxes().first();
    // With two actions and no cancel, no answer matches a close, so the box stays open and nothing
    // is reported.
    box->close();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(answers.clicked.isEmpty()) << "closing must not pick the first action";
}

TEST(MessageBoxAlertPresenter, TextsFromOutsideStayPlainText) {
    MessageBoxAlertPresenter presenter;
    auto alert =
        AlertView::make("<b>Title</b>", "<img src=x onerror=1> & <a href='x'>go</a>", "OK");
    presenter.show(alert);
    QMessageBox* box = presenter.openBoxes().first();
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), "<b>Title</b>");
    auto* info = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->textFormat(), Qt::PlainText);
    EXPECT_EQ(info->text(), alert->message);
    box->close();
}

TEST(MessageBoxAlertPresenter, AnAlertWithoutButtonsCanStillBeDismissed) {
    MessageBoxAlertPresenter presenter;
    Answers answers;
    presenter.show(makeAlert("", {}, answers));
    QMessageBox* box = presenter.openBoxes().first();
    // With no buttons given, the box still gets one, and pressing it dismisses with index 0.
    ASSERT_EQ(box->buttons().size(), 1);
    box->buttons().first()->click();
    EXPECT_EQ(answers.dismissed, QList<int>{0});
}

TEST(MessageBoxAlertPresenter, ShowModalWaitsForTheAnswerInANestedLoop) {
    MessageBoxAlertPresenter presenter;
    Answers answers;
    auto alert = makeAlert("Cancel", {"Retry"}, answers);
    bool boxWasModal = false;
    // The zero-delay timer fires inside showModal's nested loop, once the box is open, and answers
    // it. A failing ASSERT inside the lambda returns only from the lambda.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = presenter.openBoxes().value(0);
        ASSERT_NE(box, nullptr);
        boxWasModal = box->isModal();
        buttonTitled(box, "Retry")->click();
    });
    EXPECT_EQ(presenter.showModal(alert), 1);
    EXPECT_TRUE(boxWasModal);
    EXPECT_EQ(answers.clicked, QList<int>{1}) << "the callbacks run as well";
    EXPECT_EQ(answers.dismissed, QList<int>{1});
}

// A desktop message box reads in lines of a usual width: an alert's message
// must not wrap into a narrow column in the middle of a wide window, nor run
// wider than a readable line or the screen.
TEST(MessageBoxAlertPresenter, AlertsReadInLinesOfAReadableWidth) {
    QWidget window;
    // The window fills the available screen area, so a narrow message box would stand out.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    MessageBoxAlertPresenter presenter(&window);
    const QString longMessage = QString("Please check your connection or select other server "
                                        "in setting page. ")
                                    .repeated(6);
    struct Case {
        const char* title;
        QString message;
    };
    for (const Case& c :
         {Case{"Connect Server Failed",
               "Please check your connection or select other server in setting page."},
          Case{"Refresh failed!", "The server did not answer in time."},
          Case{"Information", longMessage}}) {
        SCOPED_TRACE(c.title);
        presenter.show(AlertView::make(c.title, c.message, "OK"));
        QMessageBox* box = presenter.openBoxes().last();
        // Processing events lets the box lay itself out before its label width is read.
        QCoreApplication::processEvents();
        auto* info = box->findChild<QLabel*>("qt_msgbox_informativelabel");
        ASSERT_NE(info, nullptr);
        const QFontMetrics metrics(info->font());
        const int oneLine = metrics.horizontalAdvance(c.message);
        // A message of one readable line shows on one line; a longer one
        // fills lines of at least 300 pixels.
        EXPECT_GE(info->width(), std::min(oneLine, 300)) << info->width();
        // The label may be at most 640 pixels wide, and the box's frame must lie inside the
        // screen's available area.
        EXPECT_LE(info->width(), 640);
        EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
        box->close();
    }
}

// An alert belongs to the screen it was raised on: while it shows, the
// reader cannot go to another tab and leave it standing over that one.
// Answered, the window takes input again.
TEST(MessageBoxAlertPresenter, AnAlertBlocksItsScreenUntilItIsAnswered) {
    Window window;
    TabBarController tabs;
    ViewController vocabulary;
    ViewController channels;
    vocabulary.setTitle("Vocabulary");
    channels.setTitle("Channels");
    tabs.setViewControllers({&vocabulary, &channels});
    window.setRootViewController(&tabs);
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    MessageBoxAlertPresenter presenter(&window);
    QAbstractButton* channelsTab = tabs.tabButton(1);
    ASSERT_NE(channelsTab, nullptr);
    // The centre of the Channels tab in window coordinates, where both clicks land.
    const QPoint atTab = channelsTab->mapTo(&window, channelsTab->rect().center());

    presenter.show(
        AlertView::make("English Speech", "The sound of \"went\" could not be downloaded.", "OK"));
    QMessageBox* box = presenter.openBoxes().value(0);
    ASSERT_NE(box, nullptr);
    // A click as the window system delivers it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, atTab);
    // While the box shows it blocks input to its window, so the tab stays at 0.
    EXPECT_EQ(tabs.selectedIndex(), 0) << "the tab changed under the alert";
    EXPECT_TRUE(box->isVisible());

    // Answering with the box's only button frees the window, and the same click now selects tab 1.
    box->buttons().first()->click();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, atTab);
    EXPECT_EQ(tabs.selectedIndex(), 1) << "answered, the window takes input again";
}

// One alert of a kind at a time: the same alert raised again while it shows
// (a second share, a second failed download) opens no second box, and the
// one answer reaches both; another alert opens its own.
TEST(MessageBoxAlertPresenter, OneAlertOfAKindAtATime) {
    MessageBoxAlertPresenter presenter;
    Answers first;
    Answers second;
    // Each call makes a new alert with the same title, message and button, differing only in its
    // callback.
    auto success = [](Answers& answers) {
        auto alert = AlertView::make("Share Successed!", QString(), "OK");
        alert->didDismissWithButtonIndex = [&answers](int i) { answers.dismissed << i; };
        return alert;
    };
    presenter.show(success(first));
    presenter.show(success(second));
    // The second matching alert opens no box, while one with another title opens a second box.
    ASSERT_EQ(presenter.openBoxes().size(), 1);
    presenter.show(AlertView::make("Share Failed!", "Error Description：none", "OK"));
    EXPECT_EQ(presenter.openBoxes().size(), 2);

    // Answering the first box reaches both callbacks with index 0 and leaves only the failure box
    // open.
    presenter.openBoxes().first()->buttons().first()->click();
    EXPECT_EQ(first.dismissed, QList<int>{0});
    EXPECT_EQ(second.dismissed, QList<int>{0});
    EXPECT_EQ(presenter.openBoxes().size(), 1);
    // Once it is answered, the same kind of alert opens a new box again.
    presenter.show(success(first));
    EXPECT_EQ(presenter.openBoxes().size(), 2) << "answered, the kind may come again";
}
