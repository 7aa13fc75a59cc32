#pragma once

#include "core/dictionary/DictionaryDatabase.h"
#include "core/dictionary/DictionarySetup.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// The article page's dictionary: the lookup behind the word popover. It
// works on the copy of the language's dictionary in the data folder (copied
// there from the bundled one when missing), which also keeps the answers of
// the online service, and only when the built-in dictionary is switched on.
//
// Results are display texts: "[phonetic]" and a line break before the
// translation when there is a phonetic, every backslash-n pair shown as a
// line break. Online answers arrive later on the main thread and are written
// through the popover's labels, which the owner hands in.
class ArticleDictionary : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTranslationNotFound = "Translation Not Found!";
    static constexpr const char* kTranslatingOnline = "Translating from the Internet!";
    static constexpr const char* kService = "queryTranslation";
    // An online answer is taken (shown and kept in the dictionary) only when
    // it is of a translation's size and shape.
    static constexpr int kMaxAnswerTextBytes = 64 * 1024;
    static constexpr int kMaxAnswerLines = 100;
    static constexpr int kMaxAnswerWordChars = 256; // the word and its phonetic

    // The popover's word and translation labels.
    struct Labels {
        std::function<QString()> english;
        std::function<void(const QString&)> setEnglish;
        std::function<void(const QString&)> setTranslation;
    };
    // An online answer that passed its type checks.
    struct OnlineAnswer {
        QString word;
        QString phonetic;
        QString text;
    };

    explicit ArticleDictionary(const DictionarySetup& setup, QObject* parent = nullptr);
    ~ArticleDictionary() override;

    void setLabels(Labels labels) { m_labels = std::move(labels); }

    QString stringLanguage; // the dictionary's language
    bool bOnlineTranslation = false;
    QString stringDictionary; // empty: the page has no dictionary
    QString stringDictionaryDownloadUrl;

    bool hasDictionary() const { return !stringDictionary.isEmpty(); }
    bool checkDictionary();
    // Before the dictionary file is replaced; the next ready test reopens it.
    void closeDictionary();

    // The display text of `word`, "Translating from the Internet!" while the
    // server is asked, or "Translation Not Found!". An exact or stem hit also
    // puts the form that hit into the word label.
    QString getTranslation(const QString& word);
    // The service's answer (nothing, or the reply with its success flag).
    void onTranslationCompleted(const std::optional<QVariantMap>& reply, bool successed);

    static QString displayText(const QString& phonetic, const QString& translation);
    // The answer's "translation" dictionary read for `language`; nothing when
    // it is missing, not a dictionary, its text is missing or empty, any
    // value read is not text, or a text is not shaped like a translation
    // (too long, too many lines, control characters).
    static std::optional<OnlineAnswer> readAnswer(const std::optional<QVariantMap>& reply,
                                                  bool successed, const QString& language);

private:
    void queryOnline(const QString& word);

    DictionarySetup m_setup;
    Labels m_labels;
    std::unique_ptr<DictionaryDatabase> m_database;
};
