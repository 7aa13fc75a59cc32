#pragma once

#include <QString>

// The user's vocabulary as the article page's word popover uses it: whether
// a word is in it, and adding or removing one (which also rewrites the
// exchange file). Main thread only.
class VocabularyBook {
public:
    virtual ~VocabularyBook() = default;
    // Rows of `word` that the list shows (a word deleted from the list is
    // not in the vocabulary); a failed count reads 0.
    virtual int countWord(const QString& word) = 0;
    // Answers whether the table took the change; an empty word or a refused
    // statement changes nothing and answers false.
    virtual bool updateVocabulary(const QString& word, bool add) = 0;
};
