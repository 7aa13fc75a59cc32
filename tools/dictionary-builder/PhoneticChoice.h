#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// FreeDict gives several pronunciations of a word, regional ones among them,
// the first not always the usual one ("run" //ɹʊn// before //ɹʌn//, "year"
// //jøː//). The one kept is the nearest to a General American reference,
// eSpeak NG's IPA ("espeak-ng -q --ipa -v en-us"); the first where there is
// no reference.
class PhoneticChoice {
public:
    static QString choose(const QStringList& candidates, const QString& reference);
    // The sounds alone: stress, length, brackets and diacritics left out,
    // and symbols of one sound written alike ("ɾ" as "t", "ɚ" as "əɹ").
    static QString normalized(const QString& ipa);
    // eSpeak NG's reading of each word, by word; empty when the program
    // cannot be run or reads the words otherwise than one a line.
    static QHash<QString, QString> readWithEspeak(const QString& program, const QStringList& words,
                                                  QString* error);
};
