/*
 * Builds the first-run instruction screen: a centred heading, an icon-and-text row for each kSteps
 * entry, and a "Start Learning" button. Stretches above and below keep the group in the vertical
 * middle, and a centring row limits the steps to 640 pixels. A click on the button runs
 * onInstructionPressed, which takes the view off the screen and schedules the controller's
 * deletion.
 */
#include "settings/InstructionViewController.h"

#include "platform/Images.h"
#include "platform/Localization.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An icon name for Images::icon and an English text that goes through localized when the view is
// built.
struct Step {
    const char* image;
    const char* text;
};

// What a new user needs to find their way: the publishers, the articles,
// the player bar, word lookup and the settings.
const Step kSteps[] = {
    {"home", "Choose a publisher at the top to see its channels, or an article from the list "
             "of newest articles below."},
    {"refresh", "Pull the list down or press Refresh to fetch the latest articles."},
    {"play", "Open an article to read it while its recording plays; the page follows the "
             "paragraph being read."},
    {"startLoop", "Use the player bar to repeat a passage, rewind a few seconds or go on to "
                  "the next article."},
    {"vocabulary", "Select a word in the article to look it up and keep it in your vocabulary."},
    {"playerSetting", "Change the player bar, fonts, translation and reminder in the settings."},
};

} // namespace

InstructionViewController::InstructionViewController(QObject* parent) : ViewController(parent) {
    setTitle(localized("Welcome to Quillory"));
}

QWidget* InstructionViewController::loadView() {
    auto* view = new QWidget;
    view->setObjectName("instructionView");
    view->setAccessibleName(title());
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    // A light window colour, dark text and autoFillBackground make the view cover the screen
    // beneath it.
    palette.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xfa));
    palette.setColor(QPalette::WindowText, QColor(0x1c, 0x2a, 0x3a));
    view->setPalette(palette);

    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(32, 32, 32, 32);
    outer->addStretch(1);
    auto* heading = new QLabel(title(), view);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    // The heading is 1.8 times the inherited point size, so 10 points become 18.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.8);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    outer->addWidget(heading);
    outer->addSpacing(24);

    auto* steps = new QGridLayout;
    steps->setHorizontalSpacing(16);
    steps->setVerticalSpacing(14);
    int row = 0;
    for (const Step& step : kSteps) {
        auto* picture = new QLabel(view);
        // The 32-pixel icon sits in a 36-pixel square aligned to the top, so it stays level with
        // the first line of a wrapped step.
        picture->setPixmap(Images::icon(step.image).pixmap(32, 32));
        picture->setFixedSize(36, 36);
        auto* text = new QLabel(localized(step.text), view);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        // Wraps into the window of the phone idiom, but never into a narrow
        // strip.
        text->setMinimumWidth(220);
        steps->addWidget(picture, row, 0, Qt::AlignTop);
        steps->addWidget(text, row, 1);
        ++row;
    }
    // The text column takes all the spare width of the grid.
    steps->setColumnStretch(1, 1);
    auto* stepsBox = new QWidget(view);
    stepsBox->setLayout(steps);
    stepsBox->setMaximumWidth(640);
    // As wide as the window allows up to its maximum, in the middle.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    // The stretch factor of 100 against 1 on each side gives the box nearly all the spare width
    // until its maximum.
    centred->addWidget(stepsBox, 100);
    centred->addStretch(1);
    outer->addLayout(centred);
    outer->addSpacing(28);

    m_buttonInstruction = new QPushButton(localized("Start Learning"), view);
    m_buttonInstruction->setAccessibleName(localized("Start Learning"));
    m_buttonInstruction->setMinimumSize(200, 40);
    m_buttonInstruction->setDefault(true);
    connect(m_buttonInstruction, &QPushButton::clicked, this,
            &InstructionViewController::onInstructionPressed);
    outer->addWidget(m_buttonInstruction, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return view;
}

void InstructionViewController::onInstructionPressed() {
    if (isViewLoaded()) {
        // The view is hidden and unparented so it leaves the screen at once. deleteLater deletes
        // the controller only after the current event, which is the button's clicked signal, so
        // this method can still return.
        view()->hide();
        view()->setParent(nullptr);
    }
    deleteLater();
}
