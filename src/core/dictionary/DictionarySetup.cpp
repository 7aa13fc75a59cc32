#include "core/dictionary/DictionarySetup.h"

#include "core/GlobalVariables.h"

DictionarySetup DictionarySetup::fromGlobals(const GlobalVariables& gVars) {
    DictionarySetup setup;
    setup.translationLanguage = gVars.sites().stringTranslationLanguage;
    setup.builtInDictionary =
        gVars.getSettingItemValue("general", "builtInDictionary", QString(), SettingType::Number)
            .toDouble() > 0;
    setup.documentPath = gVars.device().stringDocumentPath;
    if (gVars.platform().device.bundledDictionaries)
        setup.resourcesPath = gVars.device().stringBundleResourcesPath;
    setup.quilloryUrl = gVars.sites().stringQuilloryUrl;
    setup.uuid = gVars.registration().stringUUID;
    return setup;
}
