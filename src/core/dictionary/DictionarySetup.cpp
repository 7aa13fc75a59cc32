/*
 * Gathers the settings that pick a dictionary. Before each ready test, follow remakes the owner's
 * dictionary when those settings change and closes it when its file changed on disk.
 */
#include "core/dictionary/DictionarySetup.h"

#include "core/GlobalVariables.h"

#include <QFileInfo>

DictionarySetup DictionarySetup::fromGlobals(const GlobalVariables& gVars) {
    DictionarySetup setup;
    setup.translationLanguage = gVars.sites().stringTranslationLanguage;
    // The setting is read as a number: a missing one gives an empty string, which reads as 0 and
    // leaves the built-in dictionary off.
    setup.builtInDictionary =
        gVars.getSettingItemValue("general", "builtInDictionary", QString(), SettingType::Number)
            .toDouble() > 0;
    setup.documentPath = gVars.device().stringDocumentPath;
    // Without bundled dictionaries the resources path stays empty, and bundledPath then answers
    // empty.
    if (gVars.platform().device.bundledDictionaries)
        setup.resourcesPath = gVars.device().stringBundleResourcesPath;
    setup.quilloryUrl = gVars.sites().stringQuilloryUrl;
    setup.uuid = gVars.registration().stringUUID;
    return setup;
}

bool DictionaryFollower::follow(const DictionarySetup& now, const Owner& owner) {
    // Compares the whole setup, so a change in any field remakes the owner.
    const bool remade = now != m_setup;
    if (remade) {
        m_setup = now;
        owner.remake(m_setup);
    }
    // A missing file reads as a null time and size -1, so a file appearing, vanishing or being
    // replaced differs from the last call. It is closed before check, so check reopens the new
    // file.
    const QFileInfo file(owner.path());
    const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
    const qint64 size = file.exists() ? file.size() : -1;
    if (modified != m_fileModified || size != m_fileSize)
        owner.close();
    owner.check();
    m_fileModified = modified;
    m_fileSize = size;
    return remade;
}
