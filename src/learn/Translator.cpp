/*
 * Opens the dictionary of the translation language and answers word lookups from it. The bundled
 * file is used when it exists, else the copy in the documents folder. getTranslation works only
 * after a passing ready test and gives a placeholder record when no row matches. tryTranslate
 * needs only an open database and gives nothing when no row matches.
 */
#include "learn/Translator.h"

#include "core/dictionary/WordLookup.h"
#include "platform/Localization.h"

Translator::Translator(const DictionarySetup& setup)
    : m_language(DictionaryLanguage::map(setup.translationLanguage)) {
    if (m_language.hasDictionary()) {
        stringDictionaryDownloadUrl =
            DictionaryLanguage::archiveAddress(setup.quilloryUrl, m_language.language);
        // An empty bundled path means there is no bundled file, so the documents-folder copy is
        // opened instead.
        QString path = DictionaryDatabase::bundledPath(setup.resourcesPath, m_language.language);
        if (path.isEmpty())
            path = DictionaryDatabase::documentsPath(setup.documentPath, m_language.language);
        m_database =
            std::make_unique<DictionaryDatabase>(path, DictionaryDatabase::Access::ReadOnly);
    }
    // Runs even when no database was made, so bTranslatorReady is set to false explicitly for a
    // language without a dictionary.
    checkDictionary();
}

Translator::~Translator() = default;

void Translator::closeDictionary() {
    if (m_database)
        m_database->close();
}

QString Translator::dictionaryPath() const {
    return m_database ? m_database->path() : QString();
}

bool Translator::checkDictionary() {
    // No database gives false without calling into it.
    bTranslatorReady = m_database && m_database->checkDictionary();
    return bTranslatorReady;
}

std::optional<Translator::Record> Translator::getTranslation(const QString& word, bool) {
    if (!bTranslatorReady)
        return std::nullopt;
    const WordLookup::Result result = WordLookup(*m_database).lookup(word);
    if (result.found())
        return Record{result.word, result.row.phonetic, result.row.translation};
    // Languages that translate online get an empty translation, so their row shows the word alone
    // instead of the not-found text.
    if (m_language.bOnlineTranslation)
        return Record{word, QString(""), QString("")};
    return Record{word, QString(""), LocalizedFormat("Translation Not Found!")};
}

std::optional<Translator::Record> Translator::tryTranslate(const QString& word) {
    // Does not look at bTranslatorReady: an open database is enough here.
    if (!m_database || !m_database->isOpen())
        return std::nullopt;
    const std::optional<DictionaryRow> row = WordLookup(*m_database).tryTranslate(word);
    if (!row)
        return std::nullopt;
    return Record{word, row->phonetic, row->translation};
}
