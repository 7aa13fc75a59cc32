#pragma once

#include <QString>

class GlobalVariables;

// What an owner of a dictionary reads from the shared state when it is made;
// later changes of the settings reach owners made afterwards.
struct DictionarySetup {
    QString translationLanguage;    // as chosen: "zh-hant" stays "zh-hant"
    bool builtInDictionary = false; // "general"/"builtInDictionary" above 0
    QString documentPath;           // ends with "/"
    QString resourcesPath;          // empty: no dictionary comes with the application
    QString quilloryUrl;
    QString uuid;

    static DictionarySetup fromGlobals(const GlobalVariables& gVars);
};
