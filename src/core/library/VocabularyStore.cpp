#include "core/library/VocabularyStore.h"

#include "platform/Plist.h"

#include <QDateTime>
#include <QFile>
#include <QVariantList>
#include <QVariantMap>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace {

const char* const kColumns[] = {"word", "familiar", "readCount", "lastModify", "deleted"};

void bindText(SQLite::Statement& statement, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        statement.bind(index); // NULL
    else
        statement.bind(index, value.toString().toStdString());
}

QString columnText(SQLite::Statement& statement, int index) {
    return QString::fromStdString(statement.getColumn(index).getString());
}

} // namespace

VocabularyStore::VocabularyStore(SQLite::Database& db, QString exchangeFilePath)
    : m_db(db), m_path(std::move(exchangeFilePath)) {}

int VocabularyStore::syncVocabulary() {
    if (!QFile::exists(m_path))
        return 0;
    const std::optional<QVariant> root = Plist::readFile(m_path);
    if (!root || root->typeId() != QMetaType::QVariantList) {
        // Kept for the user to recover; the next save starts a new file.
        m_setAside =
            m_path + ".unreadable-" + QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
        QFile::rename(m_path, m_setAside);
        return 0;
    }
    int merged = 0;
    try {
        SQLite::Transaction transaction(m_db);
        SQLite::Statement insert(m_db,
                                 "insert or IGNORE into Vocabulary(word,familiar,readCount,"
                                 "lastModify,deleted)                      values(?,?,?,?,?)");
        SQLite::Statement update(m_db, "update Vocabulary set familiar=?,readCount=?,deleted=? "
                                       "where word=? and lastModify < ?");
        for (const QVariant& element : root->toList()) {
            if (element.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap entry = element.toMap();
            try {
                for (int i = 0; i < 5; ++i)
                    bindText(insert, i + 1, entry.value(kColumns[i]));
                insert.exec();
            } catch (const SQLite::Exception&) {
                // An entry that breaks the table's rules (no lastModify) is skipped.
            }
            insert.reset();
            bindText(update, 1, entry.value("familiar"));
            bindText(update, 2, entry.value("readCount"));
            bindText(update, 3, entry.value("deleted"));
            bindText(update, 4, entry.value("word"));
            bindText(update, 5, entry.value("lastModify"));
            update.exec();
            update.reset();
            ++merged;
        }
        transaction.commit();
    } catch (const SQLite::Exception&) {
        return 0;
    }
    return merged;
}

int VocabularyStore::countWord(const QString& word) {
    try {
        SQLite::Statement count(m_db, "select count(*) from Vocabulary where word=?");
        count.bind(1, word.toStdString());
        return count.executeStep() ? count.getColumn(0).getInt() : 0;
    } catch (const SQLite::Exception&) {
        return 0;
    }
}

void VocabularyStore::updateVocabulary(const QString& word, bool add) {
    if (word.isEmpty())
        return;
    try {
        if (add) {
            // A word the list had deleted comes back, keeping its stored form.
            SQLite::Statement insert(
                m_db, "insert into Vocabulary (word,lastModify) values(?,datetime('now')) "
                      "on conflict(word) do update set deleted=0,lastModify=datetime('now') "
                      "where deleted<>0");
            insert.bind(1, word.toStdString());
            insert.exec();
        } else {
            SQLite::Statement remove(m_db, "delete from Vocabulary where word=?");
            remove.bind(1, word.toStdString());
            remove.exec();
        }
    } catch (const SQLite::Exception&) {
        return;
    }
    saveVocabulary();
}

bool VocabularyStore::markDeleted(const QString& word) {
    try {
        SQLite::Statement mark(
            m_db, "update Vocabulary set deleted=1,lastModify = datetime('now') where word=?");
        mark.bind(1, word.toStdString());
        if (mark.exec() == 0)
            return false;
    } catch (const SQLite::Exception&) {
        return false;
    }
    return saveVocabulary();
}

bool VocabularyStore::saveVocabulary() {
    QVariantList rows;
    try {
        SQLite::Statement select(m_db, "select * from Vocabulary");
        while (select.executeStep()) {
            QVariantMap row;
            for (const char* column : kColumns) {
                const int index = select.getColumnIndex(column);
                if (!select.getColumn(index).isNull())
                    row.insert(column, columnText(select, index));
            }
            rows << row;
        }
    } catch (const SQLite::Exception&) {
        return false;
    }
    return Plist::writeFile(m_path, rows);
}

QStringList VocabularyStore::sectionLetters() {
    QStringList letters;
    try {
        SQLite::Statement select(m_db, "SELECT distinct(lower(SUBSTR(word,1,1))) as indexChar"
                                       "                        FROM Vocabulary where deleted=0 "
                                       "order by word COLLATE NOCASE asc;");
        while (select.executeStep()) {
            const QString first = columnText(select, 0);
            if (!first.isEmpty() && first.at(0).unicode() >= 65 && first.at(0).unicode() <= 122 &&
                !letters.contains(first.toUpper()))
                letters << first.toUpper();
        }
    } catch (const SQLite::Exception&) {
        return {};
    }
    return letters;
}

QStringList VocabularyStore::wordsOfSection(const QString& letter) {
    QStringList words;
    try {
        // By first character, not LIKE: "_" would match every word there.
        SQLite::Statement select(m_db, "select word from Vocabulary where deleted=0 and "
                                       "lower(substr(word,1,1))=lower(?) order by word asc");
        select.bind(1, letter.toStdString());
        while (select.executeStep())
            words << columnText(select, 0);
    } catch (const SQLite::Exception&) {
        return {};
    }
    return words;
}
