#pragma once

#include <QString>
#include <QStringList>

// The six English stem rules of the word lookup, each applied to the word
// itself: what the lookup tries after the word. Endings are compared
// case-sensitively, so "STUDIES" gets no stem. The dictionary builder uses
// them too, to know which word forms the lookup reaches.
class WordStems {
public:
    // Each answers a stem or a null string.
    static QString tryPastTenseAndPlural(const QString& word);
    static QString tryPastTenseOne(const QString& word);
    static QString tryPastTenseTwo(const QString& word);
    static QString tryPlural(const QString& word);
    static QString tryIngOne(const QString& word);
    static QString tryIngTwo(const QString& word);
    // The stems of the six rules in their order, skipping rules that give none.
    static QStringList stems(const QString& word);
};
