/*
 * Chooses the words that get sound files. The list holds every sample dictionary word, plus each
 * article word, or a stem proposed by forms, that one of the given SQLite dictionaries knows.
 * dictionaryWords first loads all known words into a lower-case set. collect then scans titles and
 * paragraphs and keeps only the candidates found in that set, so stems that are not real words are
 * simply dropped.
 */
#include "SoundWords.h"

#include <QRegularExpression>
#include <QSet>
#include <SQLiteCpp/SQLiteCpp.h>

namespace {

QSet<QString> dictionaryWords(const QStringList& paths) {
    QSet<QString> words;
    for (const QString& path : paths) {
        try {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement query(db, "select word from Word");
            while (query.executeStep())
                words.insert(QString::fromStdString(query.getColumn(0).getString()).toLower());
        } catch (const SQLite::Exception&) {
            // A dictionary that is missing or broken adds no word.
        }
    }
    return words;
}

} // namespace

QStringList SoundWords::forms(const QString& word) {
    QStringList forms{word};
    const auto chop = [&](qsizetype ending, const QString& added = QString()) {
        // At least two characters must remain: for "bed", chop(1) gives "be" but chop(2) offers
        // nothing.
        if (word.size() > ending + 1)
            forms << word.chopped(ending) + added;
    };
    const auto undoubled = [&](qsizetype ending) {
        const qsizetype last = word.size() - ending - 1;
        // For "stopped", last is index 4 and 'p' equals index 3, so chop(3) adds "stop".
        if (last >= 1 && word[last] == word[last - 1])
            chop(ending + 1);
    };
    if (word.endsWith("ies") || word.endsWith("ied"))
        chop(3, "y");
    if (word.endsWith("ves"))
        chop(3, "f");
    if (word.endsWith("es") || word.endsWith("ed")) {
        chop(1);
        chop(2);
        undoubled(2);
    } else if (word.endsWith('s')) {
        chop(1);
    }
    // "running" yields "runn", "runne" and, through undoubled, "run".
    if (word.endsWith("ing")) {
        chop(3);
        chop(3, "e");
        undoubled(3);
    }
    return forms;
}

QStringList SoundWords::collect(const SampleContent& content, const QStringList& dictionaryPaths) {
    QSet<QString> chosen;
    for (const SampleWord& word : content.words())
        chosen.insert(word.word.toLower());
    const QSet<QString> known = dictionaryWords(dictionaryPaths);
    // Letters only, so "don't" splits into "don" and "t".
    static const QRegularExpression letters("[A-Za-z]+");
    for (const SampleArticle& article : content.articles()) {
        const QString text = article.title + '\n' + article.paragraphs.join('\n');
        for (auto match = letters.globalMatch(text); match.hasNext();) {
            for (const QString& form : forms(match.next().captured().toLower()))
                if (known.contains(form))
                    chosen.insert(form);
        }
    }
    QStringList words;
    for (const QString& word : chosen)
        if (SampleContent::isSafeName(word))
            words << word;
    words.sort();
    return words;
}
