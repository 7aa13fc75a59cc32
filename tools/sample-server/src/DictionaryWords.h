#pragma once

#include <QString>
#include <optional>

// The words of a dictionary database the media maker published (table
// `Word(word, phonetic, translation)`, line breaks written as backslash and
// "n"), so that the server's page of a word knows every word the
// application's dictionary knows.
class DictionaryWords {
public:
    struct Entry {
        QString word;
        QString phonetic;
        QString translation; // line breaks as line breaks
    };

    DictionaryWords() = delete;

    // The row of `word` (any letter case) in the database at `path`; none
    // when the file, the table or the word is missing.
    static std::optional<Entry> find(const QString& path, const QString& word);
};
