// Runs the application's word lookup over texts, as a reader double-clicking
// every word would:
//   quillory-lookup-coverage DICTIONARY.sqlite TEXT… [--top N]
//       how many word occurrences hit exactly, by a stem rule, by the prefix
//       step or not at all, and the most frequent prefix answers and misses
//   quillory-lookup-coverage DICTIONARY.sqlite --words WORD…
//       each word's answer: how it hit, the row's word and first line
// A word is a run of letters; the lookup gets what the article page asks of
// it selected: the part before an apostrophe ("it's" asks "it"), a negative
// contraction whole ("don't").
#include "core/dictionary/DictionaryDatabase.h"
#include "core/dictionary/WordLookup.h"
#include "reader/WordSelection.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace {

const char* matchName(WordLookup::Match match) {
    switch (match) {
    case WordLookup::Match::Exact:
        return "exact";
    case WordLookup::Match::Stem:
        return "stem";
    case WordLookup::Match::Prefix:
        return "prefix";
    case WordLookup::Match::None:
        break;
    }
    return "none";
}

QString firstLine(const QString& translation) {
    return translation.section("\\n", 0, 0);
}

void printTop(const char* title, const QHash<QString, qint64>& counts, int top) {
    QList<std::pair<QString, qint64>> sorted;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        sorted << std::pair{it.key(), it.value()};
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::printf("\n%s\n", title);
    for (qsizetype i = 0; i < sorted.size() && i < top; ++i)
        std::printf("%lld\t%s\n", static_cast<long long>(sorted[i].second),
                    qPrintable(sorted[i].first));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: quillory-lookup-coverage DICTIONARY TEXT... [--top N] | "
                             "DICTIONARY --words WORD...\n");
        return 1;
    }
    DictionaryDatabase database(args.takeFirst(), DictionaryDatabase::Access::ReadOnly);
    if (!database.checkDictionary()) {
        std::fprintf(stderr, "not a dictionary: %s\n", qPrintable(database.path()));
        return 1;
    }
    WordLookup lookup(database);
    if (args.first() == "--words") {
        for (const QString& word : args.mid(1)) {
            const WordLookup::Result result = lookup.lookup(word);
            std::printf("%s\t%s\t%s\t%s\t%s\n", qPrintable(word), matchName(result.match),
                        qPrintable(result.row.word), qPrintable(result.row.phonetic),
                        qPrintable(firstLine(result.row.translation)));
        }
        return 0;
    }
    int top = 20;
    if (const qsizetype at = args.indexOf("--top"); at >= 0 && at + 1 < args.size()) {
        top = args[at + 1].toInt();
        args.remove(at, 2);
    }
    static const QRegularExpression word("[A-Za-z]+(?:'[A-Za-z]+)*");
    QHash<QString, WordLookup::Result> answers; // the lookup answers a word alike each time
    qint64 total = 0;
    QHash<WordLookup::Match, qint64> byMatch;
    QHash<QString, qint64> prefixAnswers;
    QHash<QString, qint64> misses;
    for (const QString& path : std::as_const(args)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString asked = WordSelection::lookupWord(it.next().captured());
            auto answer = answers.find(asked);
            if (answer == answers.end())
                answer = answers.insert(asked, lookup.lookup(asked));
            ++total;
            ++byMatch[answer->match];
            if (answer->match == WordLookup::Match::Prefix)
                ++prefixAnswers[asked.toLower() + " → " + answer->row.word + "  " +
                                firstLine(answer->row.translation)];
            else if (answer->match == WordLookup::Match::None)
                ++misses[asked];
        }
    }
    std::printf("words\t%lld\n", static_cast<long long>(total));
    for (WordLookup::Match match : {WordLookup::Match::Exact, WordLookup::Match::Stem,
                                    WordLookup::Match::Prefix, WordLookup::Match::None})
        std::printf("%s\t%lld\t%.2f%%\n", matchName(match),
                    static_cast<long long>(byMatch.value(match)),
                    total ? 100.0 * double(byMatch.value(match)) / double(total) : 0.0);
    printTop("prefix answers", prefixAnswers, top);
    printTop("not found", misses, top);
    return 0;
}
