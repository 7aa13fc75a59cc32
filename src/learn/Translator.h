#pragma once

#include "core/dictionary/DictionaryDatabase.h"
#include "core/dictionary/DictionaryLanguage.h"
#include "core/dictionary/DictionarySetup.h"

#include <QString>
#include <memory>
#include <optional>

// The vocabulary list's dictionary: looks words up in the dictionary of the
// translation language whatever the "builtInDictionary" setting says, in the
// bundled file when there is one (opened read-only), else in the copy in the
// data folder. It never asks the server. Main thread only.
class Translator {
public:
    struct Record {
        QString word;        // the form that hit, or the word asked for
        QString phonetic;    // as stored
        QString translation; // as stored: backslash-n pairs are kept
    };

    explicit Translator(const DictionarySetup& setup);
    ~Translator();

    const DictionaryLanguage& language() const { return m_language; }
    QString stringDictionaryDownloadUrl;
    // The answer of the last ready test.
    bool bTranslatorReady = false;

    // The ready test; its answer is kept in bTranslatorReady.
    bool checkDictionary();
    // Before the dictionary file is replaced; the next ready test reopens it.
    void closeDictionary();
    // The file this translator reads.
    QString dictionaryPath() const;
    // Nothing while the translator is not ready. `online` is not used: the
    // vocabulary list, the only caller, looks words up offline.
    std::optional<Record> getTranslation(const QString& word, bool online = false);
    // The exact row, as a record of `word`; nothing for a null word or no row.
    std::optional<Record> tryTranslate(const QString& word);

private:
    DictionaryLanguage m_language;
    std::unique_ptr<DictionaryDatabase> m_database;
};
