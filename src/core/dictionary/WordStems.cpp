/*
 * Derives candidate base forms of an English word by stripping endings. Each rule returns a null
 * string when it does not apply, and stems collects the non-null answers in a fixed order.
 * "studies" gives "studie", "study"; "stopped" gives "stoppe", "stopp", "stop".
 */
#include "core/dictionary/WordStems.h"

namespace {
// A word "doubled" before an ending of `endingLength` characters, as in
// "stopped" or "running"; a single character before the ending is not.
bool doubledBefore(const QString& word, qsizetype endingLength) {
    // For "running" with ending 3: last = 7-3-1 = 3, and word[3] and word[2] are both 'n', so
    // "run". For "sing", last is 0, so no doubling.
    const qsizetype last = word.size() - endingLength - 1;
    return last >= 1 && word[last] == word[last - 1];
}
} // namespace

QString WordStems::tryPastTenseAndPlural(const QString& word) {
    if (word.size() >= 3 && (word.endsWith(u"es") || word.endsWith(u"ed")))
        return word.chopped(1);
    return QString();
}

QString WordStems::tryPastTenseOne(const QString& word) {
    if (word.size() >= 3 && word.endsWith(u"ed") && !word.endsWith(u"ied"))
        return word.chopped(2);
    return QString();
}

QString WordStems::tryPastTenseTwo(const QString& word) {
    if (word.size() < 3 || !word.endsWith(u"ed"))
        return QString();
    if (word.endsWith(u"ied"))
        return word.chopped(3) + u'y';
    // "stopped" has 'p','p' before "ed", so it becomes "stop"; "walked" becomes "walk".
    return doubledBefore(word, 2) ? word.chopped(3) : word.chopped(2);
}

QString WordStems::tryPlural(const QString& word) {
    if (word.size() < 3)
        return QString();
    if (word.endsWith(u"es")) {
        if (word.endsWith(u"ies"))
            return word.chopped(3) + u'y';
        // "wolves" becomes "wolf", but "loves" becomes "lof" too.
        if (word.endsWith(u"ves"))
            return word.chopped(3) + u'f';
        return word.chopped(2);
    }
    if (word.endsWith(u's'))
        return word.chopped(1);
    return QString();
}

QString WordStems::tryIngOne(const QString& word) {
    if (word.size() < 4 || !word.endsWith(u"ing"))
        return QString();
    return doubledBefore(word, 3) ? word.chopped(4) : word.chopped(3);
}

QString WordStems::tryIngTwo(const QString& word) {
    if (word.size() < 4 || !word.endsWith(u"ing"))
        return QString();
    // "making" becomes "make"; for "running" this gives "runne".
    return word.chopped(3) + u'e';
}

QStringList WordStems::stems(const QString& word) {
    QStringList result;
    for (QString (*rule)(const QString&) : {&tryPastTenseAndPlural, &tryPastTenseOne,
                                            &tryPastTenseTwo, &tryPlural, &tryIngOne, &tryIngTwo}) {
        const QString stem = rule(word);
        // A rule that gives an empty, non-null string would still be kept; only null means "no
        // stem".
        if (!stem.isNull())
            result << stem;
    }
    return result;
}
