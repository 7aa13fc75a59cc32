#include "platform/HiddenControlFocus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

bool offeredFocusable(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face && face->state().focusable;
}

} // namespace

// A hidden control is not offered as focusable, however it came to be
// hidden, and takes its own focus policy back when it shows.
TEST(HiddenControlFocus, AHiddenControlIsNotFocusableUntilItShows) {
    HiddenControlFocus::install();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new QPushButton("Shown", &window);
    auto* hiddenFirst = new QPushButton("Hidden first", &window); // hidden before any show
    hiddenFirst->hide();
    auto* panel = new QWidget(&window);
    auto* inPanel = new QPushButton("In panel", panel);
    auto* tabOnly = new QLineEdit(panel);
    tabOnly->setFocusPolicy(Qt::TabFocus);
    new QVBoxLayout(panel);
    panel->layout()->addWidget(inPanel);
    panel->layout()->addWidget(tabOnly);
    for (QWidget* w : {static_cast<QWidget*>(shown), static_cast<QWidget*>(hiddenFirst), panel})
        layout->addWidget(w);
    window.show();
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(offeredFocusable(shown));
    EXPECT_FALSE(offeredFocusable(hiddenFirst));
    EXPECT_TRUE(offeredFocusable(inPanel));

    panel->hide(); // its controls go with it
    EXPECT_FALSE(offeredFocusable(inPanel));
    EXPECT_FALSE(offeredFocusable(tabOnly));
    // One made under a hidden parent is hidden from the start.
    auto* late = new QPushButton("Late", panel);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(offeredFocusable(late));

    panel->show();
    hiddenFirst->show();
    EXPECT_EQ(inPanel->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(tabOnly->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(late->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(hiddenFirst->focusPolicy(), Qt::StrongFocus);

    // A policy given while hidden is the one it shows with.
    shown->hide();
    shown->setFocusPolicy(Qt::ClickFocus);
    shown->show();
    EXPECT_EQ(shown->focusPolicy(), Qt::ClickFocus);
}

// A disabled control is not offered as focusable either, whether it or its
// panel was disabled, nor when it shows again still disabled; enabled, it
// takes its own focus policy back.
TEST(HiddenControlFocus, ADisabledControlIsNotFocusableUntilItIsEnabled) {
    HiddenControlFocus::install();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton("Play video", &window);
    auto* panel = new QWidget(&window);
    auto* tabOnly = new QLineEdit(panel);
    tabOnly->setFocusPolicy(Qt::TabFocus);
    new QVBoxLayout(panel);
    panel->layout()->addWidget(tabOnly);
    layout->addWidget(button);
    layout->addWidget(panel);
    window.show();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(offeredFocusable(button));

    button->setEnabled(false);
    panel->setEnabled(false);
    EXPECT_FALSE(offeredFocusable(button));
    EXPECT_FALSE(offeredFocusable(tabOnly)) << "disabled with its panel";
    panel->hide();
    panel->show();
    EXPECT_FALSE(offeredFocusable(tabOnly)) << "shown again, still disabled";

    button->setEnabled(true);
    panel->setEnabled(true);
    EXPECT_TRUE(offeredFocusable(button));
    EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(tabOnly->focusPolicy(), Qt::TabFocus);
}
