/*
 * Keeps the Vocabulary table and its plist exchange file in step. syncVocabulary folds the file
 * into the table at start-up; updateVocabulary and markDeleted each change the table, then call
 * saveVocabulary, which rewrites the file from the table plus words only the file holds. m_removed
 * links the two sides: a word removed here is dropped from the file at the next save. sections
 * groups the listed words by letter, and an unreadable file is renamed by setAside rather than
 * overwritten.
 */
#include "core/library/VocabularyStore.h"

#include "platform/Plist.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <optional>

namespace {

// The merge binds these in this order as the insert's five parameters; the save reads them by
// name.
const char* const kColumns[] = {"word", "familiar", "readCount", "lastModify", "deleted"};
// The text form SQLite's datetime('now') writes, so the merge's "lastModify < ?" compares dates
// correctly as text.
const char* const kDateFormat = "yyyy-MM-dd HH:mm:ss";

// A missing key or a null value binds SQL null; anything else binds as its text, as the file
// stores every value as text.
void bindText(SQLite::Statement& statement, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        statement.bind(index); // NULL
    else
        statement.bind(index, value.toString().toStdString());
}

QString columnText(SQLite::Statement& statement, int index) {
    return QString::fromStdString(statement.getColumn(index).getString());
}

// A word as the table's "collate nocase" compares it: ASCII letters folded only.
QString folded(const QString& word) {
    // Only A to Z change: "Apple" and "apple" fold alike, but "Éclair" keeps its É.
    QString out = word;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

// The section letter a listed word goes under (upper-cased), or none.
std::optional<QChar> sectionLetter(const QString& word) {
    if (word.isEmpty())
        return std::nullopt;
    char16_t first = word.at(0).unicode();
    if (first >= u'A' && first <= u'Z')
        first += 32;
    // After the fold this leaves a to z plus the six characters between Z and a; those six pass
    // toUpper unchanged, so "_id" goes under "_", while digits and non-ASCII words get no section.
    if (first < 65 || first > 122)
        return std::nullopt;
    return QChar(first).toUpper();
}

} // namespace

VocabularyStore::VocabularyStore(SQLite::Database& db, QString exchangeFilePath)
    : m_db(db), m_path(std::move(exchangeFilePath)) {}

void VocabularyStore::setAside() {
    // Kept for the user to recover; the next save starts a new file.
    m_setAside =
        m_path + ".unreadable-" + QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
    // The UTC time to the second goes into the name, so each set-aside file gets a name of its
    // own.
    QFile::rename(m_path, m_setAside);
}

LibraryResult<int> VocabularyStore::syncVocabulary() {
    // No file yet: nothing to merge, and no failure.
    if (!QFile::exists(m_path))
        return 0;
    const std::optional<QVariant> root = Plist::readFile(m_path);
    if (!root || root->typeId() != QMetaType::QVariantList) {
        setAside();
        return 0;
    }
    // The table needs a date for every word: an entry without one is as old
    // as the file that holds it.
    QDateTime fileDate = QFileInfo(m_path).lastModified();
    if (!fileDate.isValid())
        fileDate = QDateTime::currentDateTimeUtc();
    // In UTC, like datetime('now'), so file dates and table dates compare on one clock.
    const QString undated = fileDate.toUTC().toString(kDateFormat);
    return Library::attempt("merging the vocabulary file", [&] {
        int merged = 0;
        // A statement that throws leaves the transaction uncommitted, and it rolls back when it
        // leaves scope, so the merge goes in whole or not at all.
        SQLite::Transaction transaction(m_db);
        SQLite::Statement insert(m_db,
                                 "insert or IGNORE into Vocabulary(word,familiar,readCount,"
                                 "lastModify,deleted)                      values(?,?,?,?,?)");
        SQLite::Statement update(m_db, "update Vocabulary set familiar=?,readCount=?,deleted=? "
                                       "where word=? and lastModify < ?");
        for (const QVariant& element : root->toList()) {
            if (element.typeId() != QMetaType::QVariantMap)
                continue;
            QVariantMap entry = element.toMap();
            const QVariant date = entry.value("lastModify");
            if (!date.isValid() || date.isNull())
                entry.insert("lastModify", undated);
            // The list shows the words not deleted: a word whose entry does
            // not say is one of them, not one lost from view.
            const QVariant deleted = entry.value("deleted");
            if (!deleted.isValid() || deleted.isNull())
                entry.insert("deleted", "0");
            for (int i = 0; i < 5; ++i)
                bindText(insert, i + 1, entry.value(kColumns[i]));
            // A word the table already has is ignored here; the update below decides whether the
            // file's marks win.
            insert.exec();
            insert.reset();
            bindText(update, 1, entry.value("familiar"));
            bindText(update, 2, entry.value("readCount"));
            bindText(update, 3, entry.value("deleted"));
            bindText(update, 4, entry.value("word"));
            bindText(update, 5, entry.value("lastModify"));
            // Only a row older than the entry takes its familiar, readCount and deleted; a word
            // just inserted carries the same date and is left as it is.
            update.exec();
            update.reset();
            // Counts each map entry, whether or not it changed a row.
            ++merged;
        }
        transaction.commit();
        return merged;
    });
}

int VocabularyStore::countWord(const QString& word) {
    return Library::attempt("counting a vocabulary word", [&] {
        // A word deleted from the list is not in the vocabulary: the page
        // offers to add it again, and its add brings the row back.
        SQLite::Statement count(m_db, "select count(*) from Vocabulary where word=? and deleted=0");
        count.bind(1, word.toStdString());
        // count(*) yields a row in every case; 0 covers a step that gives none.
        return count.executeStep() ? count.getColumn(0).getInt() : 0;
    });
}

bool VocabularyStore::updateVocabulary(const QString& word, bool add) {
    if (word.isEmpty())
        return false;
    const LibraryResult<bool> done = Library::attempt("changing the vocabulary", [&] {
        if (add) {
            // A word the list had deleted comes back, keeping its stored form.
            SQLite::Statement insert(
                m_db, "insert into Vocabulary (word,lastModify) values(?,datetime('now')) "
                      "on conflict(word) do update set deleted=0,lastModify=datetime('now') "
                      "where deleted<>0");
            insert.bind(1, word.toStdString());
            insert.exec();
        } else {
            // Deletes the row itself, unlike markDeleted, which only flags it.
            SQLite::Statement remove(m_db, "delete from Vocabulary where word=?");
            remove.bind(1, word.toStdString());
            remove.exec();
        }
        return true;
    });
    if (!done.ok())
        return false;
    // m_removed stops saveVocabulary from copying a removed word back out of the file; adding the
    // word again lifts that.
    if (add)
        m_removed.remove(folded(word));
    else
        m_removed.insert(folded(word));
    // The save's result is not returned: the table change stands even when the file cannot be
    // written.
    saveVocabulary();
    return true;
}

bool VocabularyStore::markDeleted(const QString& word) {
    const bool marked = Library::attempt("deleting a vocabulary word", [&] {
        SQLite::Statement mark(
            m_db, "update Vocabulary set deleted=1,lastModify = datetime('now') where word=?");
        mark.bind(1, word.toStdString());
        // No matching row means nothing changed, so the answer is false and the file is left
        // alone.
        return mark.exec() > 0;
    });
    return marked && saveVocabulary();
}

bool VocabularyStore::saveVocabulary() {
    const LibraryResult<QVariantList> rows = Library::attempt("reading the vocabulary", [&] {
        QVariantList list;
        SQLite::Statement select(m_db, "select * from Vocabulary");
        while (select.executeStep()) {
            QVariantMap row;
            for (const char* column : kColumns) {
                const int index = select.getColumnIndex(column);
                // A null column is left out of the dictionary instead of being written as an empty
                // value.
                if (!select.getColumn(index).isNull())
                    row.insert(column, columnText(select, index));
            }
            list << row;
        }
        return list;
    });
    if (!rows.ok())
        return false;
    QVariantList out = rows.value();
    QSet<QString> written;
    for (const QVariant& row : out)
        written.insert(folded(row.toMap().value("word").toString()));
    // The file may hold words the table never took (a merge that failed):
    // they stay in the file until the user removes them.
    if (QFile::exists(m_path)) {
        const std::optional<QVariant> root = Plist::readFile(m_path);
        if (!root || root->typeId() != QMetaType::QVariantList) {
            // The unreadable file is moved away, and the write below starts a new file with only
            // the table's rows.
            setAside();
        } else {
            for (const QVariant& element : root->toList()) {
                // A non-map element gives an empty map and so an empty key, which skips it; a word
                // already written, even one the file lists twice, is skipped too.
                const QString key = folded(element.toMap().value("word").toString());
                if (key.isEmpty() || written.contains(key) || m_removed.contains(key))
                    continue;
                written.insert(key);
                out << element;
            }
        }
    }
    return Plist::writeFile(m_path, out);
}

LibraryResult<QList<VocabularySection>> VocabularyStore::sections() {
    return Library::attempt("reading the vocabulary list", [&] {
        QList<VocabularySection> out;
        QHash<QChar, qsizetype> sectionOf;
        // The word column compares without case: its index gives the list's
        // order, and a letter's words come one after the other.
        SQLite::Statement select(m_db, "select word from Vocabulary where deleted=0 order by word");
        while (select.executeStep()) {
            const SQLite::Column column = select.getColumn(0);
            // Reads the raw UTF-8 bytes with their length.
            const QString word = QString::fromUtf8(column.getText(), column.getBytes());
            const std::optional<QChar> letter = sectionLetter(word);
            if (!letter)
                continue;
            // Words sharing the last section's letter go straight onto it; a new letter is looked
            // up, so a letter that comes again after another still joins its first section.
            if (out.isEmpty() || out.last().letter.at(0) != *letter) {
                auto found = sectionOf.constFind(*letter);
                if (found == sectionOf.constEnd()) {
                    found = sectionOf.insert(*letter, out.size());
                    out << VocabularySection{QString(*letter), {}};
                }
                out[*found].words << word;
            } else {
                out.last().words << word;
            }
        }
        return out;
    });
}

QStringList VocabularyStore::sectionLetters() {
    QStringList letters;
    // Each call reruns the statement and builds every section again.
    for (const VocabularySection& section : sections().value())
        letters << section.letter;
    return letters;
}

QStringList VocabularyStore::wordsOfSection(const QString& letter) {
    // The same rule as the sections, so "b" and "B" both find section B, and an empty or
    // non-letter text finds none.
    const std::optional<QChar> wanted = sectionLetter(letter);
    for (const VocabularySection& section : sections().value())
        if (wanted && section.letter == QString(*wanted))
            return section.words;
    return {};
}
