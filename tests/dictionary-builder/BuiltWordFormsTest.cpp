// The word forms a reader meets most, in the dictionaries the build made:
// each is a headword of its own whose first line is its base word's.
#include "core/dictionary/WordStems.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The lines the closed-class table puts first, in either language.
const QSet<QString>& tableLines() {
    static const QSet<QString> lines = [] {
        QSet<QString> set;
        QFile file(QUILLORY_FIRST_LINES);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
                for (const QString& column : line.split(u'\t').mid(1))
                    set << column.trimmed().replace(u' ', QChar(0xa0)).simplified();
        return set;
    }();
    return lines;
}

// A row's lines after the table's: what the sources say of the word.
std::optional<QStringList> lines(SQLite::Database& db, const char* word) {
    SQLite::Statement query(db, "select translation from Word where word = ?");
    query.bind(1, word);
    if (!query.executeStep())
        return std::nullopt;
    QStringList all = QString::fromStdString(query.getColumn(0).getString()).split("\\n");
    if (all.size() > 1 &&
        tableLines().contains(QString(all.first()).replace(u' ', QChar(0xa0)).simplified()))
        all.removeFirst();
    return all;
}

} // namespace

TEST(BuiltWordForms, CommonFormsAreHeadwordsLedByTheirBaseWord) {
    const struct Form {
        const char* form;
        const char* base;
        const char* partOfSpeech;  // the base's lines of it lead
        bool japaneseOnly = false; // ECDICT gives the Chinese a row of its own
    } forms[] = {
        {"is", "be", "v."},          {"are", "be", "v."},          {"was", "be", "v."},
        {"were", "be", "v."},        {"been", "be", "v."},         {"am", "be", "v."},
        {"has", "have", "v."},       {"had", "have", "v."},        {"did", "do", "v."},
        {"said", "say", "v."},       {"went", "go", "v."},         {"came", "come", "v."},
        {"took", "take", "v."},      {"kept", "keep", "v."},       {"made", "make", "v."},
        {"began", "begin", "v."},    {"knew", "know", "v."},       {"told", "tell", "v."},
        {"brought", "bring", "v."},  {"ran", "run", "v."},         {"got", "get", "v."},
        {"children", "child", "n."}, {"men", "man", "n."},         {"women", "woman", "n."},
        {"into", "in", "", true},    {"could", "can", "v.", true}, {"would", "will", "v.", true},
    };
    for (const char* language : {"ja", "zh-hans"}) {
        SQLite::Database db(std::string(QUILLORY_DICTIONARY_DIR "/") + language + ".sqlite",
                            SQLite::OPEN_READONLY);
        for (const Form& f : forms) {
            if (f.japaneseOnly && std::string(language) != "ja")
                continue;
            SCOPED_TRACE(std::string(language) + " " + f.form);
            const std::optional<QStringList> form = lines(db, f.form);
            const std::optional<QStringList> base = lines(db, f.base);
            ASSERT_TRUE(base);
            ASSERT_TRUE(form);
            QString expected = base->first();
            for (const QString& line : *base)
                if (*f.partOfSpeech && line.startsWith(QString(f.partOfSpeech) + " ")) {
                    expected = line;
                    break;
                }
            EXPECT_EQ(form->first(), expected);
        }
    }
}

// Forms the lookup's rules would read as another word ("using": "us",
// "telling": "tel") or as a sense of their base that does not fit them
// ("based": the noun "base"; "blacks": the colour): what the popover opens
// them on, through the lookup's own rules, in the Chinese dictionary.
TEST(BuiltWordForms, FormsTheLookupWouldMisreadOpenOnTheirOwnSense) {
    SQLite::Database db(QUILLORY_DICTIONARY_DIR "/zh-hans.sqlite", SQLite::OPEN_READONLY);
    const std::pair<const char*, const char*> cases[] = {
        {"using", "v. 使用"},
        {"telling", "v. 说|v. 告诉"},
        {"naming", "n. 命名"},
        {"blacks", "n. 黑人"},
        {"alleged", "adj. 被断言的|adj. 所谓的"},
        {"distinguished", "adj. 卓著的|adj. 著名的"},
        {"based", "v. 立基于"},
        {"buying", "v. 买"},
        {"closer", "adj. 靠近的"},
        {"remains", "v. 保持"},
        {"types", "n. 类型"},
        {"companies", "n. 公司"},
    };
    for (const auto& [word, first] : cases) {
        SCOPED_TRACE(word);
        std::optional<QStringList> row = lines(db, word);
        for (const QString& stem : WordStems::stems(word))
            if (!row)
                row = lines(db, stem.toUtf8().constData());
        ASSERT_TRUE(row);
        const QStringList firsts = QString::fromUtf8(first).split(u'|');
        EXPECT_TRUE(std::any_of(firsts.begin(), firsts.end(), [&row](const QString& f) {
            return row->first().startsWith(f);
        })) << row->first().toStdString();
    }
}
