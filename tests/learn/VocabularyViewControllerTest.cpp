/*
 * Tests the vocabulary screen. VocabularyRowText formats a stored word with its phonetic and
 * translation, and VocabularyListModel groups rows under letter headers. VocabularyViewController
 * fills the model from the vocabulary store through a Translator for the language held in the
 * global settings. The fixture sets that language before the controller is made, then drives an
 * appearance transition, which loads the rows. A later appearance, or an onRefreshingVocabulary
 * event, reloads the rows with the current language and the current dictionary file. Delete and
 * space keys act on the list's current row, and a painting test checks the delegate's colours
 * against a contrast ratio.
 */
#include "learn/VocabularyViewController.h"
#include "core/GlobalVariables.h"
#include "core/dictionary/DictionaryDatabase.h"
#include "core/library/VocabularyStore.h"
#include "learn/Translator.h"
#include "learn/VocabularyListModel.h"
#include "learn/VocabularyListView.h"
#include "learn/VocabularyRowText.h"
#include "platform/ObservingEvent.h"
#include "support/DictionaryFixture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <QKeyEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class VocabularyScreenTest : public ::testing::Test {
protected:
    void SetUp() override { g = &env.startGlobals(); }

    // The language must be set before the controller is made. The begin/end appearance pair with
    // true is what loads the rows, so a screen returned here already has a filled model.
    std::unique_ptr<VocabularyViewController> screenFor(const QString& language) {
        g->sites().stringTranslationLanguage = language;
        auto screen = std::make_unique<VocabularyViewController>();
        // Gives the view a real size before it appears.
        screen->view()->resize(400, 600);
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
        return screen;
    }

    // Every row as the list shows it: "# letter" for a header.
    static QStringList shown(const VocabularyViewController& screen) {
        QStringList out;
        VocabularyListModel* model = screen.model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex index = model->index(i);
            // Header rows are told apart by IsHeaderRole and prefixed with "# ", so a test can
            // compare the whole list as plain strings.
            out << (index.data(VocabularyListModel::IsHeaderRole).toBool()
                        ? "# " + index.data(VocabularyListModel::WordTextRole).toString()
                        : index.data(VocabularyListModel::WordTextRole).toString());
        }
        return out;
    }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
};

} // namespace

// Each word of the entry is capitalised ("new york" becomes "New York"). The phonetic follows in
// brackets and is left out when empty. Both a stored backslash-n pair and a real newline in the
// translation become a single space.
TEST(VocabularyRowText, WordPhoneticAndTranslationOnOneLine) {
    struct Case {
        const char* word;
        const char* phonetic;
        const char* translation;
        const char* wordText;
        const char* translationText;
    } cases[] = {
        {"run", "rʌn", "走る\\nv. 経営する", "Run [rʌn]", "走る v. 経営する"},
        {"new york", "", "", "New York", ""},
        {"STUDY", "ˈstʌdi", "a\nb", "Study [ˈstʌdi]", "a b"},
    };
    for (const Case& c : cases) {
        const VocabularyRowText text =
            VocabularyRowText::make(QString::fromUtf8(c.word), QString::fromUtf8(c.phonetic),
                                    QString::fromUtf8(c.translation));
        EXPECT_EQ(text.word, QString::fromUtf8(c.wordText)) << c.word;
        EXPECT_EQ(text.translation, QString::fromUtf8(c.translationText)) << c.word;
    }
}

TEST_F(VocabularyScreenTest, RowsShowTheMatchedFormWithItsTranslationUnderTheirLetter) {
    // Five stored words yield eight rows, with four headers at the even indices 0, 2, 4 and 6; the
    // "_" section comes first.
    for (const char* word : {"running", "studies", "Banana", "_under", "7up"})
        g->updateVocabulary(word, true);
    auto screen = screenFor("ja");
    ASSERT_TRUE(screen->bTranslatorReady());
    const QStringList rows = shown(*screen);
    ASSERT_EQ(rows.size(), 8) << rows.join(", ").toStdString();
    EXPECT_EQ(rows[0], "# _");
    EXPECT_EQ(rows[2], "# B");
    EXPECT_EQ(rows[4], "# R");
    // Only the start is checked: the bracket shows that a phonetic from the dictionary was
    // attached.
    EXPECT_TRUE(rows[5].startsWith("Running [")) << rows[5].toStdString();
    EXPECT_EQ(rows[6], "# S");
    EXPECT_EQ(rows[7], QString::fromUtf8("Study [ˈstʌdi]"));
    VocabularyListModel* model = screen->model();
    // Each row keeps three forms. The stored word ("studies") is one. The dictionary form it
    // matched ("study") is used for the row text. The translation has its backslash-n pairs
    // already turned into spaces.
    const QModelIndex studies = model->index(7);
    EXPECT_EQ(studies.data(VocabularyListModel::StoredWordRole).toString(), "studies");
    EXPECT_EQ(studies.data(VocabularyListModel::MatchedWordRole).toString(), "study");
    EXPECT_TRUE(studies.data(VocabularyListModel::TranslationTextRole)
                    .toString()
                    .contains(QString::fromUtf8("勉強")));
    EXPECT_FALSE(studies.data(VocabularyListModel::TranslationTextRole).toString().contains("\\n"));
    // Each row from its own lookup: the row after a translated one is its own word.
    EXPECT_EQ(model->index(3).data(VocabularyListModel::StoredWordRole).toString(), "Banana");
}

// With "en" there is no dictionary, so the row shows only the capitalised stored word and its
// translation role is empty.
TEST_F(VocabularyScreenTest, WithoutADictionaryRowsShowTheWordAlone) {
    g->updateVocabulary("running", true);
    auto screen = screenFor("en");
    EXPECT_FALSE(screen->bTranslatorReady());
    EXPECT_EQ(shown(*screen), (QStringList{"# R", "Running"}));
    EXPECT_TRUE(screen->model()
                    ->index(1)
                    .data(VocabularyListModel::TranslationTextRole)
                    .toString()
                    .isEmpty());
}

// Row 1 is "apple", the only row under the A header. Deleting it empties section A, so that header
// goes as well and only B remains. The word stays in the Vocabulary table with deleted set to 1,
// yet the store neither counts it nor lists it under A.
TEST_F(VocabularyScreenTest, DeleteKeyMarksTheWordAndTheSectionGoes) {
    g->updateVocabulary("apple", true);
    g->updateVocabulary("banana", true);
    auto screen = screenFor("ja");
    VocabularyListView* list = screen->listView();
    list->setCurrentIndex(screen->model()->index(1));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(screen->model()->sectionLetters(), QStringList{"B"});
    EXPECT_EQ(
        g->database()->execAndGet("select deleted from Vocabulary where word='apple'").getInt(),
        1); // kept, marked deleted
    EXPECT_EQ(g->vocabularyStore()->countWord("apple"), 0);
    EXPECT_EQ(g->vocabularyStore()->wordsOfSection("A"), QStringList());
    // Headers cannot be deleted.
    screen->commitDelete(0);
    EXPECT_EQ(screen->model()->sectionLetters(), QStringList{"B"});
}

TEST_F(VocabularyScreenTest, SpeakerAsksForTheMatchedFormAndRefreshReloads) {
    g->updateVocabulary("studies", true);
    auto screen = screenFor("ja");
    QStringList played;
    // Replacing playWordSound records what would be played instead of playing it.
    screen->playWordSound = [&](const QString& word) { played << word; };
    screen->listView()->setCurrentIndex(screen->model()->index(1));
    // Space on the current row asks for the matched form "study", not the stored "studies". It
    // goes through the playWordSound hook without setting any onPlaySoundChanged value on the
    // observing event.
    QTest::keyClick(screen->listView(), Qt::Key_Space);
    EXPECT_EQ(played, QStringList{"study"});
    EXPECT_FALSE(g->observingEvent()->contains("onPlaySoundChanged"));

    g->updateVocabulary("walk", true);
    // Setting onRefreshingVocabulary makes the screen reload from the store at once, so the newly
    // added "walk" brings a W section.
    g->observingEvent()->setValue("onRefreshingVocabulary", "1");
    EXPECT_EQ(screen->model()->sectionLetters(), (QStringList{"S", "W"}));
}

// The screen exists from start-up: a language chosen since it was made is
// the one its rows are looked up in when it appears again.
TEST_F(VocabularyScreenTest, AppearingAgainFollowsTheLanguageChosenMeanwhile) {
    g->updateVocabulary("running", true);
    auto screen = screenFor("en");
    EXPECT_EQ(shown(*screen), (QStringList{"# R", "Running"}));
    // Disappearing and then appearing again is what makes the screen read the language that is
    // current at that moment.
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();

    g->sites().stringTranslationLanguage = "ja";
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    EXPECT_TRUE(screen->bTranslatorReady());
    EXPECT_EQ(screen->translator().language().language, "ja");
    ASSERT_EQ(shown(*screen).size(), 2);
    EXPECT_TRUE(shown(*screen)[1].startsWith("Running [")) << shown(*screen)[1].toStdString();
    EXPECT_FALSE(screen->model()
                     ->index(1)
                     .data(VocabularyListModel::TranslationTextRole)
                     .toString()
                     .isEmpty());

    // And back: no dictionary, the bare word.
    g->sites().stringTranslationLanguage = "en";
    // A refresh, and not only an appearance, also picks up the current language.
    g->observingEvent()->setValue("onRefreshingVocabulary", "1");
    EXPECT_FALSE(screen->bTranslatorReady());
    EXPECT_EQ(shown(*screen), (QStringList{"# R", "Running"}));
}

// A dictionary put in place of the one the screen had open (downloaded from
// the article page) is the one read when the screen appears again.
TEST(VocabularyScreenDictionary, AReplacedDictionaryFileIsReadWhenTheScreenAppears) {
    // This test builds its own environment with bundledDictionaries off, so the only dictionary is
    // the fixture written under the documents path.
    TestEnvironment env;
    env.device.bundledDictionaries = false;
    GlobalVariables& g = env.startGlobals();
    g.sites().stringTranslationLanguage = "ja";
    const QString path = DictionaryDatabase::documentsPath(g.device().stringDocumentPath, "ja");
    QDir().mkpath(QFileInfo(path).path());
    // The third field of the entry is the translation that is read back below.
    writeDictionaryFixture(path, {{"run", "r1", "first"}});
    g.updateVocabulary("run", true);

    VocabularyViewController screen;
    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
    const auto translation = [&] {
        return screen.model()->index(1).data(VocabularyListModel::TranslationTextRole).toString();
    };
    EXPECT_EQ(translation(), "first");
    screen.beginAppearanceTransition(false, false);
    screen.endAppearanceTransition();

    // The new file is written beside the old one and renamed over it, so the screen finds
    // different contents at the same path. The longer text shows that the new contents are the
    // ones read.
    const QString fresh = path + ".new";
    writeDictionaryFixture(fresh, {{"run", "r2", "second, a longer text"}});
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(fresh, path));
    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
    EXPECT_EQ(translation(), "second, a longer text");
}

namespace {

// Relative luminance of an sRGB colour. Each channel is linearised: at or below 0.03928 it is
// divided by 12.92, and above that it goes through the 2.4 power curve. The channels are then
// weighted 0.2126, 0.7152 and 0.0722, so white gives 1 and black gives 0.
double luminance(QColor c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Ratio of the lighter luminance to the darker, each plus 0.05. It runs from 1 for equal colours
// up to 21 for white on black (1.05 / 0.05).
double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The chosen row keeps its word and translation legible: dark text on a
// light selection, as in the other lists.
TEST(VocabularyRowPainting, ASelectedRowKeepsItsTextLegible) {
    // A one-cell QStandardItemModel supplies the three roles the delegate reads, so no vocabulary
    // store is needed.
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, false, VocabularyListModel::IsHeaderRole);
    model.setData(index, "Doctor [d\u02c8\u0252kt\u0259]", VocabularyListModel::WordTextRole);
    model.setData(index, "n. doctor", VocabularyListModel::TranslationTextRole);
    VocabularyListView view;
    VocabularyItemDelegate delegate;
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        // The white fill means any pixel the delegate leaves unpainted reads as white.
        QImage image(400, VocabularyListView::kRowHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = image.rect();
        option.state =
            QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        painter.end();
        // Beyond the text, the row shows its background.
        const QColor background = image.pixelColor(image.width() - 3, image.height() / 2);
        // In both states, the background must reach a contrast of at least 4.5 against a dark blue
        // and against the palette's text colour.
        EXPECT_GE(contrast(background, QColor::fromRgbF(0.1f, 0.1f, 0.5f)), 4.5)
            << background.name().toStdString();
        EXPECT_GE(contrast(background, option.palette.text().color()), 4.5)
            << background.name().toStdString();
    }
}
