// The word forms a reader meets most, in the dictionaries the build made:
// each is a headword of its own whose first line is its base word's.
#include <QFile>
#include <QSet>
#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>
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
        const char* partOfSpeech; // the base's lines of it lead
    } forms[] = {
        {"is", "be", "v."},          {"are", "be", "v."},    {"was", "be", "v."},
        {"were", "be", "v."},        {"been", "be", "v."},   {"am", "be", "v."},
        {"has", "have", "v."},       {"had", "have", "v."},  {"did", "do", "v."},
        {"said", "say", "v."},       {"went", "go", "v."},   {"came", "come", "v."},
        {"took", "take", "v."},      {"kept", "keep", "v."}, {"made", "make", "v."},
        {"began", "begin", "v."},    {"knew", "know", "v."}, {"told", "tell", "v."},
        {"brought", "bring", "v."},  {"ran", "run", "v."},   {"got", "get", "v."},
        {"children", "child", "n."}, {"men", "man", "n."},   {"women", "woman", "n."},
        {"into", "in", ""},          {"could", "can", "v."}, {"would", "will", "v."},
    };
    for (const char* language : {"ja", "zh-hans"}) {
        SQLite::Database db(std::string(QUILLORY_DICTIONARY_DIR "/") + language + ".sqlite",
                            SQLite::OPEN_READONLY);
        for (const Form& f : forms) {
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
