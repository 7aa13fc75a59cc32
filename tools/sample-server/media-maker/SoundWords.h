#pragma once

#include "SampleContent.h"

#include <QStringList>

// The words the sample site has a sound for: the sample dictionary's words
// and each word of an article (title and paragraphs) that a built dictionary
// knows, both as it stands and as the stem a lookup may show instead
// ("adults" is looked up as "adult"). A reader of the sample articles hears
// every word the popover can translate, while the sounds stay a few hundred
// rather than one for each of the dictionaries' tens of thousands of words.
class SoundWords {
public:
    SoundWords() = delete;

    // Lower case, sorted, each once; only names safe as file names.
    static QStringList collect(const SampleContent& content, const QStringList& dictionaryPaths);
    // `word` and the stems an English ending may hide behind it.
    static QStringList forms(const QString& word);
};
