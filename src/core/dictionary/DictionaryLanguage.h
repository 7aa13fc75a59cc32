#pragma once

#include <QString>

// Which dictionary serves a translation language: "zh-hans" and "zh-hant"
// share the "zh-hans" dictionary and may ask the server for words it lacks;
// "ja" has its own and no online fallback; any other language has none.
struct DictionaryLanguage {
    QString language; // the dictionary's code; empty: no dictionary
    bool bOnlineTranslation = false;

    bool hasDictionary() const { return !language.isEmpty(); }

    static DictionaryLanguage map(const QString& translationLanguage);
    // The address of the language's dictionary archive on the service site.
    static QString archiveAddress(const QString& quilloryUrl, const QString& language);
};
