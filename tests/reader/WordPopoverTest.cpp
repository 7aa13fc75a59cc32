#include "reader/WordPopover.h"
#include "core/VocabularyBook.h"
#include "platform/Accessible.h"
#include "platform/ImageButton.h"
#include "platform/ViewController.h"
#include "reader/ArticleDictionary.h"
#include "reader/ArticlePageScript.h"
#include "reader/ArticleWebView.h"
#include "reader/DictionaryPagePopover.h"
#include "support/DictionaryFixture.h"
#include "support/DoubleClick.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = kPatientWaitMs;

// One absolutely placed line of text that the tests select and move.
const char* kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<link rel="stylesheet" href="articlePage.css">
<script src="articlePage.js"></script>
<style>
  body { margin: 0; min-height: 1800px; }
  #line { position: absolute; left: 20px; top: 200px; white-space: nowrap;
          font: 16px sans-serif; line-height: 20px; }
  #blank { position: absolute; left: 0; top: 400px; width: 300px; height: 150px; }
  #picture { position: absolute; left: 600px; top: 250px; width: 150px; height: 100px;
             user-select: none; background: gray; }
</style>
<script>
  function placeLine(text, left, top) {
    var line = document.getElementById('line');
    line.textContent = text;
    line.style.left = left + 'px';
    line.style.top = top + 'px';
    var range = document.createRange();
    range.selectNodeContents(line);
    var selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    // the rectangle the page reports starts where the text box starts
    var shift = Math.round(range.getBoundingClientRect().top) - top;
    line.style.top = (top - shift) + 'px';
    return getRectForSelectedText();
  }
</script>
</head><body><span id="line">hello</span><div id="blank"></div><div id="picture"></div>
</body></html>)";

class RecordingVocabulary : public VocabularyBook {
public:
    int countWord(const QString& word) override { return words.value(word); }
    bool updateVocabulary(const QString& word, bool add) override {
        log << QString(add ? "add " : "remove ") + word;
        if (refuse || word.isEmpty())
            return false;
        if (add)
            words[word] = 1;
        else
            words.remove(word);
        return true;
    }
    QMap<QString, int> words;
    QStringList log;
    bool refuse = false; // as a table that takes no change
};

// `lines` numbered senses of a word, one a line, as a dictionary gives them.
const QByteArray& longTranslation(int lines) {
    static QMap<int, QByteArray> made;
    if (!made.contains(lines)) {
        QStringList senses;
        for (int i = 1; i <= lines; ++i)
            senses << QString::fromUtf8("%1. 脳、頭脳、知力、知能、頭の働き").arg(i);
        made[lines] = senses.join("\\n").toUtf8();
    }
    return made[lines];
}

} // namespace

// The article web view inside a screen-sized host, with a small dictionary.
class WordPopoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(resources.isValid());
        writeDictionaryFixture(resources.filePath("ja.sqlite"),
                               {{"hello", "həˈloʊ", "こんにちは"},
                                {"new", "nuː", "新しい"},
                                {"study", "ˈstʌdi", "勉強"},
                                {"bold", "", "<b>太い</b>\\n<i>line</i>"},
                                {"brain", "breɪn", longTranslation(40).constData()},
                                {"mind", "maɪnd", longTranslation(4).constData()},
                                {"won", "wʌn", "v. 勝つ"},
                                {"won't", "woʊnt", "v. (will not) ～しないだろう"},
                                {"year", "jɪə", "年"}});
        host.resize(800, 600);
        view =
            new ArticleWebView(env.clock(), env.caches(), QString(QUILLORY_RESOURCES_DIR), &host);
        view->setGeometry(0, 0, 800, 600);
        hooks.vocabulary = &vocabulary;
        hooks.share = [this](const ArticleSocial::ShareRequest& r) { shares.push_back(r); };
        hooks.dictionaryPage = [this](const QString& w) -> ViewController* {
            pages << w;
            return nullptr;
        };
        hooks.playSound = [this](const QString& w) { sounds << w; };
        hooks.showHudText = [this](const QString& text, int) { huds << text; };
        view->setLookupHooks(hooks);
        view->setDoubleTapCallBack([this] { ++taps; });
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void setUpDictionary(const QString& language = "ja", bool builtIn = true,
                         const QString& resourcesPath = QString()) {
        DictionarySetup setup;
        setup.translationLanguage = language;
        setup.builtInDictionary = builtIn;
        setup.documentPath = env.documents() + "/";
        setup.resourcesPath = resourcesPath.isNull() ? resources.path() : resourcesPath;
        setup.quilloryUrl = "http://127.0.0.1:9/quillory";
        view->setUpDictionary(setup);
    }

    bool load() {
        QSignalSpy loaded(view, &ArticleWebView::articlePageLoaded);
        view->loadArticleHtml(kPage, "guid-1");
        return loaded.wait(kWaitMs);
    }
    QString eval(const QString& script) { return view->evaluateScript(script, kWaitMs); }
    // Selects `text` placed at (left, top); answers the page's rectangle.
    QString select(const QString& text, int left = 20, int top = 200) {
        return eval(QString("placeLine(%1, %2, %3)")
                        .arg(ArticlePageScript::stringLiteral(text))
                        .arg(left)
                        .arg(top));
    }
    // Selects the units [start, end) of `text` placed as a line, as a drag
    // or a screen reader setting the selection does; answers what the page
    // has selected.
    QString selectPart(const QString& text, int start, int end) {
        select(text);
        return eval(QString("(function(){var t=document.getElementById('line').firstChild;"
                            "var r=document.createRange();r.setStart(t,%1);r.setEnd(t,%2);"
                            "var s=window.getSelection();s.removeAllRanges();s.addRange(r);"
                            "return s.toString();})()")
                        .arg(start)
                        .arg(end));
    }
    bool popoverShown() const { return view->popoverView() && view->popoverView()->isVisible(); }
    // The window's own keys, as the article screen's player bar has them.
    int countShortcut(const QKeySequence& key) {
        auto* shortcut = new QShortcut(key, &host);
        auto count = std::make_shared<int>(0);
        counts.push_back(count);
        QObject::connect(shortcut, &QShortcut::activated, [count] { ++*count; });
        return int(counts.size()) - 1;
    }
    int fired(int shortcut) const { return *counts[shortcut]; }
    bool activate() {
        host.activateWindow();
        return QTest::qWaitForWindowActive(&host);
    }
    QWidget* page() const { return view->focusProxy(); }
    QMenu* shownMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QString english() const { return view->popoverView()->labEnglish()->text(); }
    QString translation() const { return view->popoverView()->labTranslation()->text(); }

    TestEnvironment env;
    QTemporaryDir resources;
    QWidget host;
    ArticleWebView* view = nullptr;
    RecordingVocabulary vocabulary;
    ArticleLookupHooks hooks;
    std::vector<ArticleSocial::ShareRequest> shares;
    QStringList pages;
    QStringList sounds;
    QStringList huds;
    int taps = 0;
    std::vector<std::shared_ptr<int>> counts;
};

TEST_F(WordPopoverTest, ShortSelectionsOpenThePopoverInsteadOfAMenu) {
    setUpDictionary();
    ASSERT_TRUE(load());
    struct Case {
        const char* text;
        int left;
        int top;
        bool shown;
        const char* word;
    } cases[] = {
        {"hello", 20, 200, true, "hello"},
        {"New York", 20, 200, true, "New"}, // found by its prefix: the word stays
        {"hello, world", 20, 200, true, "hello"},
        {"one two three four", 20, 200, false, ""},
        {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij", 20, 200, true, ""},
        {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijk", 20, 200, false, ""},
        {"hello", 20, 120, true, "hello"},
        {"hello", 20, 121, true, "hello"},
        {"hello world and more words to make it wide", 700, 200, false, ""}, // beyond the width
        // A double click on the blank between two words selects it: no word, no lookup.
        {" ", 20, 200, false, ""},
        {", ", 20, 200, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.top));
        view->dismissPopover();
        const QString rect = select(c.text, c.left, c.top);
        ASSERT_EQ(rect.split(',').size(), 4) << rect.toStdString();
        // The filter answers no for every entry and opens the popover itself.
        EXPECT_EQ(view->canPerformAction("copy:"), std::optional<bool>(false));
        EXPECT_EQ(view->canPerformAction("showDictionary:"), std::optional<bool>(false));
        EXPECT_EQ(popoverShown(), c.shown);
        EXPECT_EQ(view->createSelectionMenu(&host), nullptr);
        if (!c.shown)
            continue;
        if (*c.word) {
            EXPECT_EQ(english(), c.word);
        }
        const QStringList r = rect.split(',');
        const int x = r[0].toInt(), y = r[1].toInt(), w = r[2].toInt(), h = r[3].toInt();
        EXPECT_EQ(y, c.top);
        const bool below = y <= 120;
        EXPECT_EQ(view->lastPoint(), QPointF(x + w / 2, below ? y + h : y));
        WordPopover* popover = view->popoverView();
        EXPECT_EQ(popover->arrow(), below ? WordSelection::Arrow::Up : WordSelection::Arrow::Down);
        EXPECT_EQ(popover->arrowTip(), view->mapTo(&host, view->lastPoint().toPoint()));
        EXPECT_EQ(popover->parentWidget(), &host); // an overlay of the screen, not a window
        EXPECT_FALSE(popover->isWindow());
        if (below) {
            EXPECT_GE(popover->y(), y + h);
        } else {
            EXPECT_LE(popover->y() + popover->height(), y);
        }
    }
}

// "won" alone is the past of "win"; "won't" is asked whole.
TEST_F(WordPopoverTest, ANegativeContractionIsAskedWhole) {
    setUpDictionary();
    ASSERT_TRUE(load());
    const struct {
        QString text;
        QString word;
        QString translation;
    } cases[] = {
        {"won't", "won't", QString::fromUtf8("[woʊnt]\nv. (will not) ～しないだろう")},
        {QString::fromUtf16(u"won\u2019t"), "won't",
         QString::fromUtf8("[woʊnt]\nv. (will not) ～しないだろう")},
        {"won", "won", QString::fromUtf8("[wʌn]\nv. 勝つ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        view->dismissPopover();
        select(c.text);
        view->showDictionary();
        ASSERT_TRUE(popoverShown());
        EXPECT_EQ(english(), c.word);
        EXPECT_EQ(translation(), c.translation);
    }
}

TEST_F(WordPopoverTest, ASecondRequestWhileShownHidesItAndTheNextShowsItAgain) {
    setUpDictionary();
    ASSERT_TRUE(load());
    select("hello");
    view->showDictionary();
    EXPECT_TRUE(popoverShown());
    EXPECT_EQ(translation(), QString::fromUtf8("[həˈloʊ]\nこんにちは"));
    view->showDictionary();
    EXPECT_FALSE(popoverShown());
    view->showDictionary();
    EXPECT_TRUE(popoverShown());
    // a press in the page, a wheel scroll and copying hide it
    QTest::mousePress(view->focusProxy(), Qt::LeftButton, {}, QPoint(500, 500));
    QTest::mouseRelease(view->focusProxy(), Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_FALSE(popoverShown());
    // The page takes the press in its own time; it clears the selection then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return eval("window.getSelection().toString()").isEmpty(); },
                                kWaitMs));
    // Pressed and released at once, the release may be checked before the
    // page took the press and still see the old selection.
    view->dismissPopover();
    select("hello");
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    QWheelEvent wheel(QPointF(40, 40), view->mapToGlobal(QPointF(40, 40)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->focusProxy(), &wheel);
    EXPECT_FALSE(popoverShown());
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    view->canPerformAction("copy:");
    EXPECT_FALSE(popoverShown());
}

TEST_F(WordPopoverTest, WordsAndTranslationsShowAsPlainText) {
    setUpDictionary();
    ASSERT_TRUE(load());
    select("bold");
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    EXPECT_EQ(view->popoverView()->labTranslation()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view->popoverView()->labEnglish()->textFormat(), Qt::PlainText);
    EXPECT_EQ(translation(), "<b>太い</b>\n<i>line</i>");
    select("zebra");
    view->showDictionary();
    view->showDictionary();
    EXPECT_EQ(translation(), "Translation Not Found!");
}

// A screen reader walking the tree reads the word, its phonetic and its
// translation, not the labels' fixed names; the buttons' descriptions are
// plain text.
TEST_F(WordPopoverTest, AScreenReaderReadsTheWordAndItsTranslation) {
    setUpDictionary();
    ASSERT_TRUE(load());
    select("hello");
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    QStringList heard;
    for (const Accessible::Node& node : Accessible::walk(&host))
        heard << node.name;
    EXPECT_TRUE(heard.contains("hello")) << heard.join(" | ").toStdString();
    EXPECT_TRUE(heard.join(" ").contains("həˈloʊ")) << heard.join(" | ").toStdString();
    EXPECT_TRUE(heard.join(" ").contains("こんにちは")) << heard.join(" | ").toStdString();
    EXPECT_EQ(Accessible::labelsHidingText(&host).join(", ").toStdString(), "");
    EXPECT_EQ(Accessible::descriptionsWithMarkup(&host).join(", ").toStdString(), "");
}

TEST_F(WordPopoverTest, VocabularyButtonAddsAndRemovesTheFirstWord) {
    setUpDictionary();
    ASSERT_TRUE(load());
    select("New York");
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    ImageButton* button = view->popoverView()->buttonAddVocabulary();
    EXPECT_EQ(button->imageName(), "btnAddVocabulary.png");
    // A screen reader hears what a press does, as the image shows it.
    EXPECT_EQ(button->accessibleName(), "Add to Vocabulary");
    // the buttons act on the press
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(vocabulary.log, QStringList({"add New"}));
    EXPECT_EQ(button->imageName(), "btnDelVocabulary.png");
    EXPECT_EQ(button->accessibleName(), "Remove from Vocabulary");
    EXPECT_EQ(QApplication::clipboard()->text(), "New York");
    EXPECT_TRUE(huds.isEmpty()) << "an add shows itself";
    QTest::mouseRelease(button, Qt::LeftButton);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(vocabulary.log, QStringList({"add New", "remove New"}));
    EXPECT_EQ(button->imageName(), "btnAddVocabulary.png");
    EXPECT_EQ(button->accessibleName(), "Add to Vocabulary");
    EXPECT_EQ(huds, QStringList{"\"New\" was removed from Vocabulary."});

    // Shown again, the button tells whether the word is in the vocabulary.
    vocabulary.words["New"] = 1;
    view->showDictionary(); // hides
    view->showDictionary();
    EXPECT_EQ(button->imageName(), "btnDelVocabulary.png");
}

// However the selection was made, the blanks and punctuation around it are
// not the word: the keys take the blank before the next word, a drag or a
// screen reader a comma or a quote. What is looked up, stored, copied and
// shared is the word alone.
TEST_F(WordPopoverTest, TheWordIsTheSelectionWithoutTheBlanksAndPunctuationAroundIt) {
    ASSERT_TRUE(activate());
    setUpDictionary();
    ASSERT_TRUE(load());
    view->stringTitle = "T";
    struct Case {
        const char* how;
        const char* line;
        int start; // -1: by the keys, from a caret at the line's start
        int end;
        const char* selected;
    } cases[] = {
        {"Ctrl+Right, Ctrl+Shift+Right", "Last year was good", -1, -1, " year"},
        {"leading blank", "Last year was good", 4, 9, " year"},
        {"trailing blank", "Last year was good", 5, 10, "year "},
        {"full stop", "Last year. Good", 5, 10, "year."},
        {"quotes and comma", "He said \u201Cyear\u201D, then", 8, 15, "\u201Cyear\u201D,"},
        {"brackets", "(year)", 0, 6, "(year)"},
        {"clean", "year", 0, 4, "year"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        vocabulary.words.clear();
        vocabulary.log.clear();
        page()->setFocus();
        if (c.start < 0) {
            select(c.line);
            eval("window.getSelection().removeAllRanges()");
            view->setCaretBrowsing(true);
            const QString caret = "(function(){var s=window.getSelection();"
                                  "return s.isCollapsed+':'+s.focusOffset;})()";
            ASSERT_TRUE(QTest::qWaitFor([&] { return eval(caret) == "true:0"; }, kWaitMs));
            QTest::keyClick(page(), Qt::Key_Right, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return eval(caret) == "true:4"; }, kWaitMs));
            QTest::keyClick(page(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return eval("window.getSelection().toString()") == c.selected; }, kWaitMs))
                << eval("window.getSelection().toString()").toStdString();
        } else {
            ASSERT_EQ(selectPart(QString::fromUtf8(c.line), c.start, c.end),
                      QString::fromUtf8(c.selected));
        }
        QTest::keyClick(page(), Qt::Key_Menu);
        ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown(); }, kWaitMs));
        EXPECT_EQ(english(), "year");
        EXPECT_TRUE(translation().contains(QString::fromUtf8("年"))) << translation().toStdString();
        ImageButton* button = view->popoverView()->buttonAddVocabulary();
        QTest::keyClick(button, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); }, kWaitMs));
        EXPECT_EQ(vocabulary.log, QStringList({"add year"}));
        EXPECT_EQ(button->imageName(), "btnDelVocabulary.png");
        EXPECT_EQ(QApplication::clipboard()->text(), "year");
        view->shareToFriends();
        ASSERT_FALSE(shares.empty());
        EXPECT_EQ(shares.back().text, QString::fromUtf16(u"\u300AT\u300Byear"));
        QTest::keyClick(button, Qt::Key_Escape);
        ASSERT_FALSE(popoverShown());
        view->setCaretBrowsing(false);
    }
}

// A change the vocabulary did not take leaves the button as it was and says
// why; a selection without a word stores nothing and says so.
TEST_F(WordPopoverTest, AVocabularyChangeThatStoredNothingSaysWhy) {
    setUpDictionary();
    ASSERT_TRUE(load());
    select("year");
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    ImageButton* button = view->popoverView()->buttonAddVocabulary();
    vocabulary.refuse = true;
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(vocabulary.log, QStringList({"add year"}));
    EXPECT_EQ(button->imageName(), "btnAddVocabulary.png") << "not shown as added";
    ASSERT_EQ(huds.size(), 1);
    EXPECT_EQ(huds.last(), "Could not save the word: the library cannot be written.");

    // A word in the vocabulary that could not be removed stays shown as added.
    vocabulary.words["year"] = 1;
    view->showDictionary(); // hides
    view->showDictionary();
    ASSERT_EQ(button->imageName(), "btnDelVocabulary.png");
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(vocabulary.log, QStringList({"add year", "remove year"}));
    EXPECT_EQ(button->imageName(), "btnDelVocabulary.png");
    ASSERT_EQ(huds.size(), 2);
    EXPECT_EQ(huds.last(), "Could not remove the word: the library cannot be written.");

    // Without a dictionary the menu's entry: punctuation alone holds no word.
    vocabulary.refuse = false;
    setUpDictionary("en");
    ASSERT_TRUE(load());
    ASSERT_EQ(selectPart("year, then", 4, 6), ", ");
    std::unique_ptr<QMenu> menu(view->createSelectionMenu(&host));
    ASSERT_NE(menu, nullptr);
    view->addToVocabulary();
    EXPECT_EQ(vocabulary.log, QStringList({"add year", "remove year"})) << "nothing asked";
    ASSERT_EQ(huds.size(), 3);
    EXPECT_EQ(huds.last(), "No word to add.");

    // With a dictionary a blank or a comma opens nothing: it says the same.
    setUpDictionary();
    ASSERT_TRUE(load());
    view->dismissPopover();
    for (const auto& [start, end] : {std::pair{4, 6}, std::pair{5, 6}}) {
        const QString selection = selectPart("year, then", start, end);
        SCOPED_TRACE(selection.toStdString());
        const qsizetype told = huds.size();
        view->canPerformAction("showDictionary:");
        EXPECT_FALSE(popoverShown());
        ASSERT_EQ(huds.size(), told + 1);
        EXPECT_EQ(huds.last(), "No word to add.");
    }
}

TEST_F(WordPopoverTest, SpeakerAndTranslateButtonsHandTheWordOn) {
    setUpDictionary();
    ASSERT_TRUE(load());
    select("Study");
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    for (QPushButton* b :
         {static_cast<QPushButton*>(view->popoverView()->buttonPlaySound()),
          static_cast<QPushButton*>(view->popoverView()->buttonSearchDictionary())})
        EXPECT_FALSE(b->accessibleName().isEmpty());
    QTest::mousePress(view->popoverView()->buttonPlaySound(), Qt::LeftButton);
    EXPECT_EQ(sounds, QStringList({"Study"}));
    QTest::mousePress(view->popoverView()->buttonSearchDictionary(), Qt::LeftButton);
    EXPECT_EQ(pages, QStringList({"study"}));
    EXPECT_FALSE(popoverShown());
}

TEST_F(WordPopoverTest, TheTranslateButtonShowsTheDictionaryPageByIdiom) {
    setUpDictionary();
    ASSERT_TRUE(load());
    QPointer<ViewController> made;
    hooks.dictionaryPage = [&](const QString& word) -> ViewController* {
        pages << word;
        made = new ViewController;
        return made;
    };
    view->setLookupHooks(hooks);

    // Tablet: a popover at the selection, closed by a press outside it.
    select("Study", 20, 500);
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    QTest::mousePress(view->popoverView()->buttonSearchDictionary(), Qt::LeftButton);
    EXPECT_EQ(pages, QStringList({"study"}));
    ASSERT_NE(view->dictionaryViewController(), nullptr);
    EXPECT_EQ(view->dictionaryViewController(), made.data());
    DictionaryPagePopover* popover = view->popTranslation();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->content(), made->view());
    EXPECT_EQ(made->view()->size(),
              QSize(DictionaryPagePopover::kContentWidth, DictionaryPagePopover::kContentHeight));
    // The selection lies in the lower half: the popover stands above it.
    EXPECT_FALSE(popover->arrowUp());
    EXPECT_LE(popover->geometry().bottom(), 500);
    QPointer<DictionaryPagePopover> guard(popover);
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(790, 590));
    EXPECT_FALSE(popover->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    ASSERT_FALSE(made.isNull()); // the screen stays with the web view
    EXPECT_EQ(made->parent(), view);

    // Phone: the page slides up over the web view.
    view->setPhoneIdiom(true);
    select("hello", 20, 100);
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    QTest::mousePress(view->popoverView()->buttonSearchDictionary(), Qt::LeftButton);
    EXPECT_EQ(pages.last(), "hello");
    QWidget* page = made->view();
    EXPECT_EQ(page->parentWidget(), &host);
    EXPECT_TRUE(page->isVisible());
    auto* slide = page->findChild<QPropertyAnimation*>("animateTranslationView");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->duration(), 600);
    EXPECT_EQ(slide->startValue().toRect(), QRect(0, 600, 800, 600));
    EXPECT_EQ(slide->endValue().toRect(), QRect(0, 0, 800, 600));
}

TEST_F(WordPopoverTest, WithoutADictionaryTheMenuOffersCopyVocabularyAndShare) {
    for (const auto& [language, builtIn] :
         {std::pair<const char*, bool>{"ja", false}, std::pair<const char*, bool>{"en", true}}) {
        SCOPED_TRACE(language);
        setUpDictionary(language, builtIn);
        EXPECT_FALSE(view->hasDictionary());
        ASSERT_TRUE(load());
        select("hello");
        EXPECT_EQ(view->canPerformAction("showDictionary:"), std::optional<bool>(false));
        EXPECT_FALSE(popoverShown());
        std::unique_ptr<QMenu> menu(view->createSelectionMenu(&host));
        ASSERT_NE(menu, nullptr);
        QStringList entries;
        for (QAction* action : menu->actions())
            entries << action->text();
        EXPECT_EQ(entries, QStringList({"Copy", "Vocabulary", "Share"}));
    }
    select("Hi there you");
    view->stringTitle = "Hello";
    view->stringLinkUrl = "http://example.com/a";
    view->shareToFriends();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].text, "Hi there you"); // over 10 units: the selection alone
    select("world");
    view->shareToFriends();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[1].text, QString::fromUtf16(u"\u300AHello\u300Bworld"));
    EXPECT_EQ(shares[1].title, "Hello");
    EXPECT_EQ(shares[1].linkUrl, "http://example.com/a");
    EXPECT_EQ(shares[1].option, 3);
    EXPECT_EQ(shares[1].arrowDirect, 15);
    view->addToVocabulary();
    EXPECT_EQ(vocabulary.log, QStringList({"add world"}));
    // No selection: no menu at all, never the engine's page menu.
    eval("window.getSelection().removeAllRanges()");
    EXPECT_EQ(view->createSelectionMenu(&host), nullptr);
}

// Without a dictionary the menu's Vocabulary is checked while the selected
// word is stored: choosing it then removes the word, and says so.
TEST_F(WordPopoverTest, TheMenusVocabularyIsCheckedForAStoredWordAndSaysItsRemoval) {
    setUpDictionary("en");
    ASSERT_TRUE(load());
    select("hello");
    auto vocabularyAction = [](QMenu* menu) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->text() == "Vocabulary")
                return action;
        return nullptr;
    };
    std::unique_ptr<QMenu> menu(view->createSelectionMenu(&host));
    ASSERT_NE(menu, nullptr);
    QAction* add = vocabularyAction(menu.get());
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isCheckable());
    EXPECT_FALSE(add->isChecked());
    add->trigger();
    EXPECT_EQ(vocabulary.log, QStringList({"add hello"}));
    EXPECT_TRUE(huds.isEmpty());

    menu.reset(view->createSelectionMenu(&host));
    ASSERT_NE(menu, nullptr);
    QAction* remove = vocabularyAction(menu.get());
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isChecked()) << "stored";
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu.get());
    ASSERT_NE(face, nullptr);
    bool heardChecked = false;
    for (int i = 0; i < face->childCount(); ++i)
        if (face->child(i)->text(QAccessible::Name) == "Vocabulary")
            heardChecked = face->child(i)->state().checked;
    EXPECT_TRUE(heardChecked) << "a screen reader hears it checked";
    remove->trigger();
    EXPECT_EQ(vocabulary.log, QStringList({"add hello", "remove hello"}));
    EXPECT_EQ(huds, QStringList{"\"hello\" was removed from Vocabulary."});
}

// The menu's Copy copies the word as the popover looks it up, not the blank
// the keys took with it.
TEST_F(WordPopoverTest, TheMenusCopyTakesTheSelectionWithoutTheBlanksAroundIt) {
    setUpDictionary("en", true);
    ASSERT_TRUE(load());
    ASSERT_EQ(selectPart("Last year was good", 4, 9), " year");
    std::unique_ptr<QMenu> menu(view->createSelectionMenu(&host));
    ASSERT_NE(menu, nullptr);
    QApplication::clipboard()->clear();
    for (QAction* action : menu->actions())
        if (action->text() == "Copy")
            action->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !QApplication::clipboard()->text().isEmpty(); }, kWaitMs));
    EXPECT_EQ(QApplication::clipboard()->text(), "year");
}

TEST_F(WordPopoverTest, DoubleClickOutsideTheTextIsTheDoubleTapOnAWordALookup) {
    setUpDictionary();
    ASSERT_TRUE(load());
    select("hello", 20, 200);
    eval("window.getSelection().removeAllRanges()");
    QWidget* page = view->focusProxy();
    ASSERT_NE(page, nullptr);
    sendDoubleClick(page, QPoint(150, 470)); // the blank block
    env.clock().advance(ArticleWebView::kSelectionSettleMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return taps == 1; }, kWaitMs));
    EXPECT_FALSE(popoverShown());

    const QStringList r =
        eval("getRectForSelectedText() || placeLine('hello', 20, 200)").split(',');
    ASSERT_EQ(r.size(), 4);
    eval("window.getSelection().removeAllRanges()");
    const QPoint onWord(r[0].toInt() + r[2].toInt() / 2, r[1].toInt() + r[3].toInt() / 2);
    sendDoubleClick(page, onWord);
    // The page selects the word in its own time, well within the settling delay.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return eval("window.getSelection().toString()").trimmed() == "hello"; }, kWaitMs));
    env.clock().advance(ArticleWebView::kSelectionSettleMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown(); }, kWaitMs));
    EXPECT_EQ(english(), "hello");
    EXPECT_EQ(taps, 1);
}

TEST_F(WordPopoverTest, ADoubleClickedWordIsLookedUpAsSoonAsThePageHasSelectedIt) {
    setUpDictionary();
    ASSERT_TRUE(load());
    const QStringList r = select("hello", 20, 200).split(',');
    ASSERT_EQ(r.size(), 4);
    eval("window.getSelection().removeAllRanges()");
    sendDoubleClick(view->focusProxy(),
                    QPoint(r[0].toInt() + r[2].toInt() / 2, r[1].toInt() + r[3].toInt() / 2));
    // No settling time passes: the page's count of double clicks tells.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown(); }, kWaitMs));
    EXPECT_EQ(english(), "hello");
    // The settling time passing afterwards looks nothing up again (a second
    // lookup would hide the popover).
    env.clock().advance(ArticleWebView::kSelectionSettleMs);
    QTest::qWait(50);
    EXPECT_TRUE(popoverShown());
    EXPECT_EQ(taps, 0);
}

TEST_F(WordPopoverTest, OnlyANewSelectionIsLookedUpNotAClickBesideAnOldOne) {
    int offers = 0;
    hooks.offerDictionaryDownload = [&offers](const QString&) { ++offers; };
    view->setLookupHooks(hooks);
    setUpDictionary("ja", true, QString("")); // no dictionary anywhere: every lookup offers it
    ASSERT_FALSE(view->dictionary()->checkDictionary());
    ASSERT_TRUE(load());
    select("hello");
    QWidget* page = view->focusProxy();
    const auto send = [page](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), page->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(page, &event);
    };
    // A click on the picture keeps the selection; it selects nothing new.
    send(QEvent::MouseButtonPress, QPoint(675, 300), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(675, 300), Qt::NoButton);
    QTest::qWait(50);
    ASSERT_EQ(eval("window.getSelection().toString()"), "hello");
    EXPECT_EQ(offers, 0);

    // A drag is a selection of its own.
    send(QEvent::MouseButtonPress, QPoint(620, 300), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(720, 300), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(720, 300), Qt::NoButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return offers == 1; }, kWaitMs));
}

TEST_F(WordPopoverTest, StudiesFindsStudyInTheBuiltJapaneseDictionary) {
    QTemporaryDir empty;
    setUpDictionary("ja", true, empty.path());
    ASSERT_TRUE(view->dictionary()->checkDictionary());
    ASSERT_TRUE(load());
    select("studies");
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    EXPECT_EQ(english(), "study");
    EXPECT_TRUE(translation().startsWith(QString::fromUtf8("[ˈstʌdi]\nn. ")))
        << translation().toStdString();
    EXPECT_TRUE(translation().contains(QString::fromUtf8("勉強")));
    EXPECT_FALSE(translation().contains("\\n"));
}

// A long translation is not cut mid-line: the popover grows with it up to a
// sensible height, within the room beside its word, and scrolls the rest.
TEST_F(WordPopoverTest, ALongTranslationGrowsThePopoverAndScrollsBeyondItsHeight) {
    setUpDictionary();
    ASSERT_TRUE(load());
    struct Case {
        const char* word;
        int top; // of the selection: the popover stands above it below 120
        bool scrolls;
    };
    for (const Case c :
         {Case{"hello", 300, false}, Case{"mind", 400, false}, Case{"brain", 500, true},
          Case{"brain", 150, true}, Case{"brain", 20, true}}) {
        SCOPED_TRACE(std::string(c.word) + " at " + std::to_string(c.top));
        view->dismissPopover();
        select(c.word, 20, c.top);
        view->showDictionary();
        ASSERT_TRUE(popoverShown());
        WordPopover* popover = view->popoverView();
        QScrollArea* area = popover->translationArea();
        QLabel* label = popover->labTranslation();
        EXPECT_TRUE(host.rect().contains(popover->geometry()));
        EXPECT_EQ(popover->arrowTip(), view->mapTo(&host, view->lastPoint().toPoint()));
        EXPECT_GE(area->height(), WordPopover::kMinTranslationHeight);
        EXPECT_LE(area->height(), WordPopover::kMaxTranslationHeight);
        EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.scrolls);
        // Every line of the translation is in sight or scrolled to.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        for (QWidget* button : {static_cast<QWidget*>(popover->buttonPlaySound()),
                                static_cast<QWidget*>(popover->buttonAddVocabulary())})
            EXPECT_FALSE(button->geometry().intersects(area->geometry()));
        if (c.scrolls && c.top == 500) {
            EXPECT_EQ(area->height(), WordPopover::kMaxTranslationHeight)
                << "room enough above: the full sensible height";
        }
    }
}

// The page scrolls on its own as it follows the recording: the popover
// moves with its word, and closes once the word has left the page's view.
TEST_F(WordPopoverTest, ThePopoverFollowsItsWordAsThePageScrollsAndClosesWhenItLeaves) {
    setUpDictionary();
    ASSERT_TRUE(load());
    select("hello", 20, 300);
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    WordPopover* popover = view->popoverView();
    const QPoint tip = popover->arrowTip();
    const QSize size = popover->size();

    eval("window.scrollTo(0, 120); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->arrowTip() != tip; }, kWaitMs));
    EXPECT_EQ(popover->arrowTip(), tip - QPoint(0, 120));
    EXPECT_EQ(popover->size(), size);
    EXPECT_TRUE(popoverShown());

    eval("window.scrollTo(0, 600); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popoverShown(); }, kWaitMs))
        << "the word is above the page's view";
    eval("window.scrollTo(0, 0); 1");
    QTest::qWait(100);
    EXPECT_FALSE(popoverShown()) << "a closed popover stays closed";
}

// A click on one of the page's icons (its share icon, say) leaves the word
// selected; a popover dismissed before must not come back with it.
TEST_F(WordPopoverTest, ADismissedPopoverStaysClosedWhenAnIconOfThePageIsClicked) {
    setUpDictionary();
    ASSERT_TRUE(load());
    select("hello");
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    view->dismissPopover();
    QWidget* page = view->focusProxy();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPointF icon(675, 300);
        QMouseEvent event(type, icon, page->mapToGlobal(icon), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(page, &event);
    }
    QTest::qWait(100);
    ASSERT_EQ(eval("window.getSelection().toString()"), "hello");
    EXPECT_FALSE(popoverShown());
}

// The engine's own widget takes the right button and the Menu key; the
// selection's menu opens from each all the same, and Shift+F10 is not the
// window's F10.
TEST_F(WordPopoverTest, TheRightButtonTheMenuKeyAndShiftF10OpenTheSelectionMenu) {
    ASSERT_TRUE(activate());
    const int f10 = countShortcut(QKeySequence(Qt::Key_F10));
    enum class Way { RightButton, MenuKey, ShiftF10 };
    for (const auto& [language, builtIn] :
         {std::pair<const char*, bool>{"en", true}, std::pair<const char*, bool>{"ja", false}}) {
        setUpDictionary(language, builtIn);
        ASSERT_TRUE(load());
        for (const Way way : {Way::RightButton, Way::MenuKey, Way::ShiftF10}) {
            SCOPED_TRACE(std::string(language) + " way " + std::to_string(int(way)));
            const QStringList r = select("hello").split(',');
            ASSERT_EQ(r.size(), 4);
            page()->setFocus();
            const QPoint onWord(r[0].toInt() + r[2].toInt() / 2, r[1].toInt() + r[3].toInt() / 2);
            if (way == Way::RightButton)
                QTest::mouseClick(page(), Qt::RightButton, {}, onWord);
            else if (way == Way::MenuKey)
                QTest::keyClick(page(), Qt::Key_Menu);
            else
                QTest::keyClick(page(), Qt::Key_F10, Qt::ShiftModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return shownMenu() != nullptr; }, kWaitMs));
            QMenu* menu = shownMenu();
            QStringList entries;
            for (QAction* action : menu->actions())
                entries << action->text();
            EXPECT_EQ(entries, QStringList({"Copy", "Vocabulary", "Share"}));
            if (way == Way::RightButton) {
                EXPECT_TRUE(menu->geometry().contains(view->mapToGlobal(onWord)));
            } else {
                // from the keys: below the word, its first entry ready for Return
                EXPECT_EQ(menu->activeAction(), menu->actions().value(0));
                EXPECT_GE(menu->y(), view->mapToGlobal(onWord).y());
            }
            QTest::keyClick(menu, Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return shownMenu() == nullptr; }, kWaitMs));
        }
    }
    // The keys choose an entry: Down to Vocabulary, Return.
    QTest::keyClick(page(), Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMenu() != nullptr; }, kWaitMs));
    QTest::keyClick(shownMenu(), Qt::Key_Down);
    QTest::keyClick(shownMenu(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vocabulary.log.isEmpty(); }, kWaitMs));
    EXPECT_EQ(vocabulary.log, QStringList({"add hello"}));
    EXPECT_EQ(fired(f10), 0);
    // Nothing selected: no menu, and never the engine's page menu.
    eval("window.getSelection().removeAllRanges()");
    QTest::keyClick(page(), Qt::Key_Menu);
    QTest::mouseClick(page(), Qt::RightButton, {}, QPoint(150, 470));
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// F7 gives the page a caret that the arrow keys move and, with Shift,
// select with; while the page has the focus the player's arrow keys wait.
TEST_F(WordPopoverTest, CaretBrowsingMovesACaretAndSelectsWithTheKeys) {
    ASSERT_TRUE(activate());
    setUpDictionary("en", true);
    ASSERT_TRUE(load());
    const int right = countShortcut(QKeySequence(Qt::Key_Right));
    const int left = countShortcut(QKeySequence(Qt::Key_Left));
    auto* elsewhere = new QPushButton("Elsewhere", &host);
    elsewhere->move(10, 560);
    elsewhere->show();
    select("New York study", 20, 300);
    eval("window.getSelection().removeAllRanges()");
    // Without the caret, Shift and the keys along a line select all the same.
    page()->setFocus();
    QTest::keyClick(page(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return eval("window.getSelection().toString()") == "New"; },
                                kWaitMs));
    eval("window.getSelection().removeAllRanges()");
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_F7); // from anywhere on the screen
    EXPECT_TRUE(page()->hasFocus());
    // The caret starts where the reading is, and shows.
    const QString caret = "(function(){var s=window.getSelection();"
                          "return s.isCollapsed+':'+s.focusOffset+':'+"
                          "document.getElementById('readingCaret').style.display;})()";
    ASSERT_TRUE(QTest::qWaitFor([&] { return eval(caret) == "true:0:block"; }, kWaitMs))
        << eval(caret).toStdString();

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* selected;
    } steps[] = {
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "New"},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "New York"},
        {Qt::Key_Left, Qt::ShiftModifier, "New Yor"},
        {Qt::Key_Right, Qt::NoModifier, ""},
        {Qt::Key_Right, Qt::ShiftModifier, "k"},
        {Qt::Key_Home, Qt::ShiftModifier, "New Yor"},
        {Qt::Key_End, Qt::ShiftModifier, "k study"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        QTest::keyClick(page(), step.key, step.modifiers);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return eval("window.getSelection().toString()") == step.selected; }, kWaitMs))
            << eval("window.getSelection().toString()").toStdString();
    }
    EXPECT_EQ(fired(right), 0);
    EXPECT_EQ(fired(left), 0);
    // With the focus elsewhere the arrows are the player's again.
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_Right);
    EXPECT_EQ(fired(right), 1);
    // A caret alone: the Menu key looks up the word at it.
    page()->setFocus();
    QTest::keyClick(page(), Qt::Key_Left);
    ASSERT_TRUE(QTest::qWaitFor([&] { return eval("window.getSelection().isCollapsed") == "true"; },
                                kWaitMs));
    QTest::keyClick(page(), Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMenu() != nullptr; }, kWaitMs));
    EXPECT_EQ(eval("window.getSelection().toString()"), "York");
    QTest::keyClick(shownMenu(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMenu() == nullptr; }, kWaitMs));

    // F7 again: no caret, and the arrows go to the player.
    QTest::keyClick(page(), Qt::Key_F7);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return eval("document.getElementById('readingCaret').style.display") == "none"; },
        kWaitMs));
    QTest::keyClick(page(), Qt::Key_Left);
    EXPECT_EQ(fired(left), 1);
    // It holds for the next page.
    QTest::keyClick(page(), Qt::Key_F7);
    ASSERT_TRUE(load());
    EXPECT_EQ(eval("typeof caretBrowsing !== 'undefined' && caretBrowsing"), "true");
}

// The popover from the keys takes the focus; Tab goes round its buttons,
// Space and Return press them (not the article's Space), Escape closes it
// and gives the focus back to the page. One opened by the mouse is entered
// with Tab.
TEST_F(WordPopoverTest, ThePopoverIsReachedAndWorkedFromTheKeys) {
    ASSERT_TRUE(activate());
    setUpDictionary();
    ASSERT_TRUE(load());
    const int space = countShortcut(QKeySequence(Qt::Key_Space));
    select("New York");
    page()->setFocus();
    QTest::keyClick(page(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popoverShown(); }, kWaitMs));
    EXPECT_EQ(english(), "New");
    EXPECT_EQ(shownMenu(), nullptr);
    WordPopover* popover = view->popoverView();
    QWidget* pronounce = popover->buttonPlaySound();
    QWidget* dictionary = popover->buttonSearchDictionary();
    QWidget* vocabularyButton = popover->buttonAddVocabulary();
    ASSERT_EQ(focused(), pronounce);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focus;
    } steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, dictionary},
        {Qt::Key_Tab, Qt::NoModifier, vocabularyButton},
        {Qt::Key_Tab, Qt::NoModifier, pronounce},
        {Qt::Key_Backtab, Qt::ShiftModifier, vocabularyButton},
    };
    for (const Step& step : steps) {
        QTest::keyClick(focused(), step.key, step.modifiers);
        EXPECT_EQ(focused(), step.focus);
    }
    QTest::keyClick(vocabularyButton, Qt::Key_Return);
    EXPECT_EQ(vocabulary.log, QStringList({"add New"}));
    QTest::keyClick(vocabularyButton, Qt::Key_Space);
    EXPECT_EQ(vocabulary.log, QStringList({"add New", "remove New"}));
    QTest::keyClick(vocabularyButton, Qt::Key_Tab);
    QTest::keyClick(pronounce, Qt::Key_Space);
    EXPECT_EQ(sounds, QStringList({"New"}));
    EXPECT_EQ(fired(space), 0);
    EXPECT_TRUE(popoverShown());

    QTest::keyClick(pronounce, Qt::Key_Escape);
    EXPECT_FALSE(popoverShown());
    EXPECT_TRUE(page()->hasFocus());

    // Opened by the mouse the focus stays in the page; Tab enters.
    view->showDictionary();
    ASSERT_TRUE(popoverShown());
    EXPECT_TRUE(page()->hasFocus());
    QTest::keyClick(page(), Qt::Key_Tab);
    EXPECT_EQ(focused(), pronounce);
    // The translate button hides it: the focus goes back to the page.
    QTest::keyClick(pronounce, Qt::Key_Tab);
    QTest::keyClick(dictionary, Qt::Key_Return);
    EXPECT_EQ(pages, QStringList({"new"}));
    EXPECT_FALSE(popoverShown());
    EXPECT_TRUE(page()->hasFocus());
}
