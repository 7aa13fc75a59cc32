/*
 * Builds the texts of a word row: the matched word with an optional bracketed phonetic,
 * capitalized word by word, and the translation with its stored line breaks turned into spaces.
 */
#include "learn/VocabularyRowText.h"

#include <QStringList>

QString VocabularyRowText::capitalized(const QString& text) {
    QString result = text.toLower();
    bool startOfWord = true;
    // Only spaces start a new word, so "ice-cream" becomes "Ice-cream". The phonetic is lowercased
    // too, and its "[" takes the upper-casing.
    for (QChar& c : result) {
        if (c == ' ') {
            startOfWord = true;
        } else if (startOfWord) {
            c = c.toUpper();
            startOfWord = false;
        }
    }
    return result;
}

VocabularyRowText VocabularyRowText::make(const QString& matchedWord, const QString& phonetic,
                                          const QString& translation) {
    VocabularyRowText text;
    text.word = capitalized(
        phonetic.isEmpty() ? matchedWord : matchedWord + QStringLiteral(" [%1]").arg(phonetic));
    // Stored translations keep line breaks as backslash-n pairs.
    text.translation = translation;
    // The escaped pairs become real newlines first, then every newline becomes a space, so "a\nb"
    // as stored reads "a b".
    text.translation.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.translation.replace('\n', ' ');
    return text;
}
