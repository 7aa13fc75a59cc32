#include "core/dictionary/WordLookup.h"

#include "core/dictionary/DictionaryDatabase.h"

namespace {
// A word "doubled" before an ending of `endingLength` characters, as in
// "stopped" or "running"; a single character before the ending is not.
bool doubledBefore(const QString& word, qsizetype endingLength) {
    const qsizetype last = word.size() - endingLength - 1;
    return last >= 1 && word[last] == word[last - 1];
}
} // namespace

WordLookup::Result WordLookup::lookup(const QString& word) {
    // One time limit for all statements: a file that holds one holds the others.
    const DictionaryDatabase::Budget budget(m_database);
    if (std::optional<DictionaryRow> row = tryTranslate(word))
        return {Match::Exact, word, *row};
    for (const QString& stem : stems(word))
        if (std::optional<DictionaryRow> row = tryTranslate(stem))
            return {Match::Stem, stem, *row};
    if (std::optional<DictionaryRow> row = m_database.prefixRow(word))
        return {Match::Prefix, word, *row};
    return {Match::None, word, {}};
}

std::optional<DictionaryRow> WordLookup::tryTranslate(const QString& word) {
    if (word.isNull())
        return std::nullopt;
    return m_database.exactRow(word);
}

QString WordLookup::tryPastTenseAndPlural(const QString& word) {
    if (word.size() >= 3 && (word.endsWith(u"es") || word.endsWith(u"ed")))
        return word.chopped(1);
    return QString();
}

QString WordLookup::tryPastTenseOne(const QString& word) {
    if (word.size() >= 3 && word.endsWith(u"ed") && !word.endsWith(u"ied"))
        return word.chopped(2);
    return QString();
}

QString WordLookup::tryPastTenseTwo(const QString& word) {
    if (word.size() < 3 || !word.endsWith(u"ed"))
        return QString();
    if (word.endsWith(u"ied"))
        return word.chopped(3) + u'y';
    return doubledBefore(word, 2) ? word.chopped(3) : word.chopped(2);
}

QString WordLookup::tryPlural(const QString& word) {
    if (word.size() < 3)
        return QString();
    if (word.endsWith(u"es")) {
        if (word.endsWith(u"ies"))
            return word.chopped(3) + u'y';
        if (word.endsWith(u"ves"))
            return word.chopped(3) + u'f';
        return word.chopped(2);
    }
    if (word.endsWith(u's'))
        return word.chopped(1);
    return QString();
}

QString WordLookup::tryIngOne(const QString& word) {
    if (word.size() < 4 || !word.endsWith(u"ing"))
        return QString();
    return doubledBefore(word, 3) ? word.chopped(4) : word.chopped(3);
}

QString WordLookup::tryIngTwo(const QString& word) {
    if (word.size() < 4 || !word.endsWith(u"ing"))
        return QString();
    return word.chopped(3) + u'e';
}

QStringList WordLookup::stems(const QString& word) {
    QStringList result;
    for (QString (*rule)(const QString&) : {&tryPastTenseAndPlural, &tryPastTenseOne,
                                            &tryPastTenseTwo, &tryPlural, &tryIngOne, &tryIngTwo}) {
        const QString stem = rule(word);
        if (!stem.isNull())
            result << stem;
    }
    return result;
}
