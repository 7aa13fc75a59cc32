/*
 * Maps a translation language to its dictionary and builds the address of that dictionary's
 * archive.
 */
#include "core/dictionary/DictionaryLanguage.h"

DictionaryLanguage DictionaryLanguage::map(const QString& translationLanguage) {
    if (translationLanguage == "zh-hans" || translationLanguage == "zh-hant")
        return {"zh-hans", true};
    if (translationLanguage == "ja")
        return {"ja", false};
    return {};
}

QString DictionaryLanguage::archiveAddress(const QString& quilloryUrl, const QString& language) {
    // For "ja" the address is quilloryUrl followed by "/download/ja.zip".
    return quilloryUrl + QString("/download/%1.zip").arg(language);
}
