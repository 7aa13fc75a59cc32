#pragma once

#include "HeadwordRow.h"

#include <QHash>
#include <QString>
#include <QStringList>

// FreeDict gives several pronunciations of a word, regional ones among them,
// the first not always the usual one ("run" //ɹʊn// before //ɹʌn//, "year"
// //jøː//). The one kept is the nearest to a General American reference,
// eSpeak NG's IPA ("espeak-ng -q --ipa -v en-us"); the first where there is
// no reference.
//
// A pronouncing dictionary (the CMU one) judges FreeDict's: FreeDict reads
// "am" as "a.m." and many words as in Britain ("first" //fɜːst//), and has no
// reading of the forms that rows were made for ("was", "children").
class CmuDictionary;

class PhoneticChoice {
public:
    static QString choose(const QStringList& candidates, const QString& reference);
    // FreeDict's reading where one agrees with a reading of the pronouncing
    // dictionary (`dictionary`, its citation form first) or, where the word
    // has no weak form there, with eSpeak's (which reads "than" weak, [ðən]);
    // of several, the one choose() takes. Else the dictionary's citation form;
    // choose()'s where the dictionary lacks the word.
    static QString chooseGeneralAmerican(const QStringList& freeDict, const QStringList& dictionary,
                                         const QString& reference, bool weakForm);
    // Gives every row its word's own reading by chooseGeneralAmerican(), rows
    // made for word forms too; `freeDict` holds FreeDict's readings by word.
    // eSpeak NG (`espeak`, may be empty) is asked only about words where it
    // decides something. False, with `error`, where eSpeak fails.
    static bool chooseForRows(HeadwordRows* rows, const QHash<QString, QStringList>& freeDict,
                              const CmuDictionary& dictionary, const QString& espeak,
                              QString* error);
    // The sounds alone: stress, length, brackets and diacritics left out,
    // and symbols of one sound written alike ("ɾ" as "t", "ɚ" as "əɹ").
    static QString normalized(const QString& ipa);
    // The same sounds once normalized, a syllabic consonant as a schwa and
    // the consonant, an r in brackets left out.
    static bool agrees(const QString& ipa, const QString& other);
    // eSpeak NG's reading of each word, by word; empty when the program
    // cannot be run or reads the words otherwise than one a line.
    static QHash<QString, QString> readWithEspeak(const QString& program, const QStringList& words,
                                                  QString* error);
};
