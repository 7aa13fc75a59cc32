// The Vocabulary tab opening with 5,000 words against the same screen with
// none: from the tap on its tab (the list read from the library, the rows
// in sight looked up in the bundled Japanese dictionary) to the end of the
// paint of the window (1280x900, tab bar and navigation bar). The two
// windows live in two data folders and their runs are interleaved; figures
// are min and median in milliseconds.
//   QT_QPA_PLATFORM=offscreen build/bench/VocabularyScreenBench [runs]

#include "BenchFigures.h"
#include "core/dictionary/DictionaryDatabase.h"
#include "core/library/VocabularyStore.h"
#include "learn/VocabularyListModel.h"
#include "learn/VocabularyViewController.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"
#include "support/TestEnvironment.cpp"

#include <QApplication>
#include <QElapsedTimer>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWords = 5000;
constexpr int kDefaultRuns = 15;

// Words of the dictionary itself, spread over it, so that every row finds
// its translation as a user's words mostly do.
QStringList dictionaryWords(const QString& resourcesPath, int count) {
    const QString path = DictionaryDatabase::bundledPath(resourcesPath, "ja");
    if (path.isEmpty())
        return {};
    SQLite::Database dictionary(path.toStdString(), SQLite::OPEN_READONLY);
    const int total = dictionary.execAndGet("select count(*) from Word").getInt();
    SQLite::Statement select(dictionary, "select word from Word where rowid % ? = 0 and "
                                         "length(word) between 3 and 20 and word glob '[a-z]*' "
                                         "limit ?");
    select.bind(1, std::max(1, total / (count * 2)));
    select.bind(2, count);
    QStringList words;
    while (select.executeStep())
        words << QString::fromStdString(select.getColumn(0).getString());
    return words;
}

void storeWords(SQLite::Database& db, const QStringList& words) {
    SQLite::Transaction batch(db);
    SQLite::Statement insert(db, "insert or ignore into Vocabulary (word, lastModify) "
                                 "values (?, datetime('now'))");
    for (const QString& word : words) {
        insert.bind(1, word.toStdString());
        insert.exec();
        insert.reset();
    }
    batch.commit();
}

// One library and the window of a publisher's tabs: a plain first tab and
// the Vocabulary screen under its navigation bar, as the application shows it.
struct Screen {
    TestEnvironment env;
    std::unique_ptr<ViewController> other;
    std::unique_ptr<VocabularyViewController> vocabulary;
    std::unique_ptr<NavigationController> navigation;
    std::unique_ptr<TabBarController> tabs;
    std::unique_ptr<Window> window;

    explicit Screen(const QStringList& words) {
        GlobalVariables& g = env.startGlobals();
        g.sites().stringTranslationLanguage = "ja";
        storeWords(*g.database(), words);
        other = std::make_unique<ViewController>();
        other->setTitle("Latest");
        vocabulary = std::make_unique<VocabularyViewController>();
        navigation = std::make_unique<NavigationController>(vocabulary.get());
        tabs = std::make_unique<TabBarController>();
        tabs->setViewControllers({other.get(), navigation.get()});
        window = std::make_unique<Window>();
        window->resize(1280, 900);
        window->setRootViewController(tabs.get());
        window->show();
        QApplication::processEvents();
    }

    // Milliseconds from the tap on the Vocabulary tab to the end of the
    // window's paint.
    double open() {
        GlobalVariables::setInstance(env.globals());
        tabs->setSelectedIndex(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->repaint();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        tabs->selectTab(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->repaint();
        return double(clock.nsecsElapsed()) / 1e6;
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : kDefaultRuns;
    const QStringList words = dictionaryWords(QUILLORY_RESOURCES_DIR, kWords);
    if (words.size() < kWords)
        std::printf("only %lld dictionary words found\n", static_cast<long long>(words.size()));
    Screen full(words);
    Screen empty({});
    BenchFigures ours;
    BenchFigures floor;
    full.open(); // warm-up
    empty.open();
    for (int i = 0; i < runs; ++i) {
        ours.add(full.open());
        floor.add(empty.open());
    }
    std::printf("vocabulary list: %lld words in %d rows (headers included)\n",
                static_cast<long long>(words.size()), full.vocabulary->model()->rowCount());
    BenchFigures::printRatio("Vocabulary screen opening, 5000 words, against the empty screen",
                             ours, floor, "ms", "at most 2");
    return 0;
}
