#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One article of a FreeDict dictionary in the dictd format: a head line
// ("study //ˈstʌdi// <n>") and numbered senses, each a line of translations
// followed by lines of English explanation.
struct FreeDictEntry {
    QStringList phonetics;   // the pronunciations in its order, without their slashes
    QString partOfSpeech;    // short form: "n.", "v.", "adj."; empty when unknown
    bool properNoun = false; // "<pn>": a name ("Job", the Biblical character)
    QStringList senses;      // translations of each sense, duplicates removed
    // Each sense's translations, those of earlier senses too, and its English
    // explanation lines, joined.
    QStringList allSenses;
    QStringList explanations;

    static FreeDictEntry parse(const QString& article);
    // "n. 学習, 勉強; 書斎": the part of speech, then the senses.
    QString text() const;
};

// The dictd index: headword, offset and length, the numbers in dictd's
// base-64 digits.
struct FreeDictIndexLine {
    QString headword;
    qint64 offset = -1;
    qint64 length = -1;

    static FreeDictIndexLine parse(const QString& line);
    static qint64 decodeNumber(const QString& digits);
};
