#pragma once

#include <QString>

// What a vocabulary row shows for a word: the matched form with its
// phonetic, capitalized, and the translation on one line. Plain text.
struct VocabularyRowText {
    QString word;
    QString translation; // empty: the row shows the word alone, larger

    static VocabularyRowText make(const QString& matchedWord, const QString& phonetic,
                                  const QString& translation);
    // The first character of every blank-separated word upper-case, the rest lower-case.
    static QString capitalized(const QString& text);
};
