/*
 * Builds the article page's dictionary from the setup: it maps the translation language, puts a
 * writable copy of the dictionary in the documents folder and opens it. getTranslation asks the
 * local database first. On a miss with online translation on, it calls queryOnline, whose reply
 * comes back through onTranslationCompleted. That callback vets the reply with readAnswer, checks
 * that the word label still shows the asked word, then fills the label and stores the answer.
 * Labels come in through setLabels, and until then nothing is shown.
 */
#include "reader/ArticleDictionary.h"

#include "core/QueryClient.h"
#include "core/dictionary/DictionaryLanguage.h"
#include "core/dictionary/WordLookup.h"
#include "platform/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ArticleDictionary::ArticleDictionary(const DictionarySetup& setup, QObject* parent)
    : QObject(parent), m_setup(setup) {
    const DictionaryLanguage language = DictionaryLanguage::map(setup.translationLanguage);
    stringLanguage = language.language;
    bOnlineTranslation = language.bOnlineTranslation;
    // Returning here leaves stringDictionary empty, so hasDictionary is false, and m_database
    // null, so getTranslation answers not found without asking the server.
    if (!setup.builtInDictionary || !language.hasDictionary())
        return;
    stringDictionary = DictionaryDatabase::documentsPath(setup.documentPath, stringLanguage);
    stringDictionaryDownloadUrl =
        DictionaryLanguage::archiveAddress(setup.quilloryUrl, stringLanguage);
    QDir().mkpath(QFileInfo(stringDictionary).absolutePath());
    if (!QFileInfo::exists(stringDictionary)) {
        // Without a bundled copy the page offers the download instead.
        const QString bundled =
            DictionaryDatabase::bundledPath(setup.resourcesPath, stringLanguage);
        // A missing bundle or a failed copy leaves no file at the path. QFile::copy keeps the
        // source's permissions, so a copy that is made is set owner-writable for the ReadWrite
        // access below.
        if (!bundled.isEmpty() && QFile::copy(bundled, stringDictionary))
            QFile(stringDictionary)
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                QFile::ReadOther);
    }
    m_database = std::make_unique<DictionaryDatabase>(stringDictionary,
                                                      DictionaryDatabase::Access::ReadWrite);
}

ArticleDictionary::~ArticleDictionary() = default;

void ArticleDictionary::closeDictionary() {
    if (m_database)
        m_database->close();
}

bool ArticleDictionary::checkDictionary() {
    return m_database && m_database->checkDictionary();
}

QString ArticleDictionary::getTranslation(const QString& word) {
    // With no database, or one closed by closeDictionary, the answer is not found; the online
    // lookup is also reached only with an open database.
    if (!m_database || !m_database->isOpen())
        return LocalizedFormat(kTranslationNotFound);
    const WordLookup::Result result = WordLookup(*m_database).lookup(word);
    switch (result.match) {
    case WordLookup::Match::Exact:
    // Exact and stem hits replace the word label with the form the lookup returned; a prefix hit
    // leaves the label as it was.
    case WordLookup::Match::Stem:
        if (m_labels.setEnglish)
            m_labels.setEnglish(result.word);
        return displayText(result.row.phonetic, result.row.translation);
    case WordLookup::Match::Prefix:
        return displayText(result.row.phonetic, result.row.translation);
    case WordLookup::Match::None:
        break;
    }
    // A miss with online translation off ends here. Otherwise the server is asked, and the
    // placeholder text stands until onTranslationCompleted replaces it.
    if (!bOnlineTranslation)
        return LocalizedFormat(kTranslationNotFound);
    queryOnline(word);
    return LocalizedFormat(kTranslatingOnline);
}

void ArticleDictionary::queryOnline(const QString& word) {
    const QueryClient::Fields fields{{"word", word},
                                     {"language", m_setup.translationLanguage},
                                     {"uuid", m_setup.uuid},
                                     {"format", "json"}};
    QueryClient::queryService(fields, kService, this,
                              [this](const std::optional<QVariantMap>& reply, bool successed) {
                                  onTranslationCompleted(reply, successed);
                              });
}

void ArticleDictionary::onTranslationCompleted(const std::optional<QVariantMap>& reply,
                                               bool successed) {
    const std::optional<OnlineAnswer> answer =
        readAnswer(reply, successed, m_setup.translationLanguage);
    // A failed or rejected reply writes not found to the translation label whatever word the label
    // shows now.
    if (!answer) {
        if (m_labels.setTranslation)
            m_labels.setTranslation(LocalizedFormat(kTranslationNotFound));
        return;
    }
    // The reader may have moved on to another word meanwhile.
    if (!m_labels.english || answer->word != m_labels.english())
        return;
    // Only an answer whose word equals the label's current text is shown and stored, so late
    // answers for earlier words are dropped.
    if (m_labels.setTranslation)
        m_labels.setTranslation(displayText(answer->phonetic, answer->text));
    // Storing the answer lets the next lookup of the word hit locally.
    if (m_database)
        m_database->insertWord(answer->word, answer->phonetic, answer->text);
}

QString ArticleDictionary::displayText(const QString& phonetic, const QString& translation) {
    // Example: phonetic "x" and translation "a", backslash, "n", "b" give "[x]", a line break,
    // "a", a line break, "b".
    QString text =
        phonetic.isEmpty() ? translation : QString("[%1]\n%2").arg(phonetic, translation);
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

namespace {
// A line break shows as a real one or as a backslash-n pair; tabs may
// separate senses. Any other control character is not a translation's.
bool isShapedLikeText(const QString& text, int maxLines) {
    // Backslash-n pairs are counted up front and real line breaks in the loop. Example: a text
    // with one pair and one real break has 3 lines.
    int lines = 1 + int(text.count(QStringLiteral("\\n")));
    for (const QChar c : text) {
        if (c == u'\n')
            ++lines;
        else if (c != u'\t' && c.category() == QChar::Other_Control)
            return false;
        if (lines > maxLines)
            return false;
    }
    return lines <= maxLines;
}
} // namespace

std::optional<ArticleDictionary::OnlineAnswer>
ArticleDictionary::readAnswer(const std::optional<QVariantMap>& reply, bool successed,
                              const QString& language) {
    if (!reply || !successed)
        return std::nullopt;
    const QVariant translation = reply->value("translation");
    // Any missing or wrongly typed field yields nothing rather than a partial answer.
    if (translation.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap t = translation.toMap();
    // An absent optional key passes and reads as empty text; a present one must hold a string.
    const auto isText = [&t](const char* key) {
        return !t.contains(key) || t.value(key).typeId() == QMetaType::QString;
    };
    if (!isText("word") || !isText("phonetic") || !isText("phoneticUS") || !t.contains(language) ||
        t.value(language).typeId() != QMetaType::QString)
        return std::nullopt;
    OnlineAnswer answer;
    answer.text = t.value(language).toString();
    if (answer.text.isEmpty())
        return std::nullopt;
    answer.word = t.value("word").toString();
    answer.phonetic = t.value("phonetic").toString();
    // The US phonetic is used only when the general one is empty or absent.
    if (answer.phonetic.isEmpty())
        answer.phonetic = t.value("phoneticUS").toString();
    // Length is checked in UTF-16 units and in UTF-8 bytes, since the UTF-8 form of a text can be
    // up to three times as long; the word and the phonetic must each be one line.
    if (answer.text.size() > kMaxAnswerTextBytes ||
        answer.text.toUtf8().size() > kMaxAnswerTextBytes ||
        !isShapedLikeText(answer.text, kMaxAnswerLines) ||
        answer.word.size() > kMaxAnswerWordChars || !isShapedLikeText(answer.word, 1) ||
        answer.phonetic.size() > kMaxAnswerWordChars || !isShapedLikeText(answer.phonetic, 1))
        return std::nullopt;
    return answer;
}
