#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class GlobalVariables;

// What an owner of a dictionary reads from the shared state when it is made;
// later changes of the settings reach it through a DictionaryFollower.
struct DictionarySetup {
    QString translationLanguage;    // as chosen: "zh-hant" stays "zh-hant"
    bool builtInDictionary = false; // "general"/"builtInDictionary" above 0
    QString documentPath;           // ends with "/"
    QString resourcesPath;          // empty: no dictionary comes with the application
    QString quilloryUrl;
    QString uuid;

    static DictionarySetup fromGlobals(const GlobalVariables& gVars);
    bool operator==(const DictionarySetup&) const = default;
};

// Keeps a screen's dictionary in step with the settings each time the
// screen shows: made anew when the settings ask for another one, and reopened
// when its file was replaced since (another screen downloaded it), since an
// open handle stays on the file it opened.
class DictionaryFollower {
public:
    struct Owner {
        std::function<void(const DictionarySetup&)> remake;
        std::function<QString()> path; // the dictionary's file, after any remake
        std::function<void()> close;
        std::function<void()> check; // the ready test, which reopens a closed file
    };

    explicit DictionaryFollower(DictionarySetup made) : m_setup(std::move(made)) {}

    // Returns whether the owner was made anew.
    bool follow(const DictionarySetup& now, const Owner& owner);
    const DictionarySetup& setup() const { return m_setup; }

private:
    DictionarySetup m_setup; // what the owner's dictionary was made from
    QDateTime m_fileModified;
    qint64 m_fileSize = -1;
};
