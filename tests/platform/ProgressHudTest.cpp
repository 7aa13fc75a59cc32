/*
 * ProgressHud must show a wrapped label in full, with the label inside its box and the box inside
 * both the window and the view it was added to. Each case builds a window with a 44-pixel bar over
 * a stretching view. It adds a HUD to the view with a given mode, text, margin, offset and font
 * size, lets pending events run, then measures through fitOf. fitOf maps the HUD's QLabel and the
 * HUD into window coordinates and asks the label's font how tall the word-wrapped text is at the
 * label's content width.
 */
#include "platform/ProgressHud.h"
#include "platform/ManualClock.h"
#include "support/LayoutChecks.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kTwoLines =
    "Could not add the word to your vocabulary. Please check the network connection.";
const QString kThreeLines =
    "The server answered: the article you asked for is not available in your region at the "
    "moment; it will be back once the recording has been checked by the editors again.";

// Where the label draws its text, in the window's coordinates, and whether all
// of the wrapped text fits there.
struct LabelFit {
    QRect label;
    QRect box;
    bool textFits = false;
};

// With no QLabel in the HUD, the default LabelFit comes back with textFits false, so the case
// fails instead of passing with nothing measured.
LabelFit fitOf(const ProgressHud& hud, QWidget& window) {
    const QLabel* label = hud.findChild<QLabel*>();
    LabelFit fit;
    if (!label)
        return fit;
    fit.label = QRect(label->mapTo(&window, QPoint()), label->size());
    fit.box = QRect(hud.mapTo(&window, QPoint()), hud.size());
    // The 100000-pixel height leaves the height unbounded, so the result is the text's natural
    // height at this width, which is then compared with the room the label really has.
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, label->contentsRect().width(), 100000),
                                          Qt::TextWordWrap | Qt::AlignCenter, label->text());
    fit.textFits = needed.width() <= label->contentsRect().width() &&
                   needed.height() <= label->contentsRect().height();
    return fit;
}

} // namespace

// A wrapped text shows whole however the overlay came to its size: on a
// screen like the article's (a view under the navigation bar), in the
// smallest windows and a large one, with the text overlay's margin and
// offset, and with a larger font.
TEST(ProgressHudText, WrappedTextShowsWholeInsideTheBoxAndTheWindow) {
    // pointSize 0 keeps the window's default font. fontAfterShown applies the larger font only
    // once the HUD is showing, so the HUD has to lay itself out again when its font changes.
    struct Case {
        QSize window;
        ProgressHud::Mode mode;
        QString text;
        int yOffset;
        int pointSize;
        bool fontAfterShown = false;
    } cases[] = {
        {{1024, 768}, ProgressHud::Mode::Text, kTwoLines, 300, 0},
        {{1024, 768}, ProgressHud::Mode::Text, kThreeLines, 300, 0},
        {{800, 600}, ProgressHud::Mode::Text, kTwoLines, 300, 0},
        {{800, 600}, ProgressHud::Mode::Text, kThreeLines, 300, 0},
        {{360, 600}, ProgressHud::Mode::Text, kTwoLines, 180, 0},
        {{360, 600}, ProgressHud::Mode::Text, kThreeLines, 180, 0},
        {{1280, 900}, ProgressHud::Mode::Text, kThreeLines, 300, 0},
        {{1280, 900}, ProgressHud::Mode::Indeterminate, kThreeLines, 0, 0},
        {{360, 600}, ProgressHud::Mode::Indeterminate, kThreeLines, 0, 0},
        {{1024, 768}, ProgressHud::Mode::Text, kThreeLines, 300, 20},
        {{360, 600}, ProgressHud::Mode::Text, kThreeLines, 180, 20},
        {{800, 600}, ProgressHud::Mode::Text, kTwoLines, 300, 20},
        {{1024, 768}, ProgressHud::Mode::Text, kTwoLines, 300, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 mode %3 offset %4 font %5%6: %7")
                         .arg(c.window.width())
                         .arg(c.window.height())
                         .arg(int(c.mode))
                         .arg(c.yOffset)
                         .arg(c.pointSize)
                         .arg(c.fontAfterShown ? " after" : "")
                         .arg(c.text)
                         .toStdString());
        // The HUD is handed a clock that the test controls; nothing here advances it.
        ManualClock clock;
        QWidget window;
        const auto growFont = [&] {
            QFont font = window.font();
            font.setPointSize(c.pointSize);
            window.setFont(font);
        };
        if (c.pointSize > 0 && !c.fontAfterShown)
            growFont();
        // No margins, so the view starts exactly 44 pixels down and the view rectangle checked
        // below is the whole area under the bar.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QWidget(&window);
        bar->setFixedHeight(44);
        auto* view = new QWidget(&window);
        layout->addWidget(bar);
        layout->addWidget(view, 1);
        window.resize(c.window);
        window.show();

        ProgressHud* hud = ProgressHud::showHUDAddedTo(view, clock);
        hud->setMode(c.mode);
        hud->setLabelText(c.text);
        // Margin and offset are set only in text mode; the indeterminate cases keep the HUD's own.
        if (c.mode == ProgressHud::Mode::Text) {
            hud->setMargin(10);
            hud->setYOffset(c.yOffset);
        }
        if (c.fontAfterShown)
            growFont();
        // Lets the resize, show and font-change events reach the HUD before anything is measured.
        QApplication::processEvents();

        const LabelFit fit = fitOf(*hud, window);
        EXPECT_TRUE(fit.textFits) << "label " << fit.label.width() << "x" << fit.label.height();
        EXPECT_TRUE(LayoutChecks::inside(fit.label, fit.box))
            << fit.label.x() << "," << fit.label.y() << " " << fit.label.width() << "x"
            << fit.label.height() << " in " << fit.box.x() << "," << fit.box.y() << " "
            << fit.box.width() << "x" << fit.box.height();
        EXPECT_TRUE(LayoutChecks::inside(fit.box, window.rect()));
        EXPECT_TRUE(
            LayoutChecks::inside(fit.box, QRect(view->mapTo(&window, QPoint()), view->size())));
        // A sensible width: the box leaves room at the window's sides.
        EXPECT_LE(fit.box.width(),
                  c.window.width() >= 800 ? c.window.width() * 3 / 4 : c.window.width() - 20);
    }
}
