#include "core/dictionary/DictionaryDatabase.h"

#include "core/SqlLike.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <SQLiteCpp/SQLiteCpp.h>

Q_LOGGING_CATEGORY(dictionaryLog, "quillory.dictionary", QtWarningMsg)

namespace {
QString columnText(SQLite::Statement& query, const char* name) {
    const SQLite::Column column = query.getColumn(name);
    return column.isNull() ? QString() : QString::fromStdString(column.getString());
}
} // namespace

DictionaryDatabase::DictionaryDatabase(const QString& path, Access access)
    : m_path(path), m_access(access) {}

DictionaryDatabase::~DictionaryDatabase() = default;

bool DictionaryDatabase::checkDictionary() {
    if (!m_db) {
        if (m_path.isEmpty() || !QFileInfo(m_path).isFile())
            return false;
        try {
            const int flags =
                m_access == Access::ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
            m_db = std::make_unique<SQLite::Database>(m_path.toStdString(), flags, kBusyTimeoutMs);
        } catch (const SQLite::Exception& error) {
            reportFailure("open", error);
            m_db.reset();
            return false;
        }
    }
    try {
        SQLite::Statement count(*m_db, "select count(*) from Word");
        return count.executeStep();
    } catch (const SQLite::Exception& error) {
        reportFailure("count", error);
        return false;
    }
}

void DictionaryDatabase::close() {
    m_db.reset();
}

int DictionaryDatabase::busyTimeout() const {
    if (!m_db)
        return -1;
    try {
        return m_db->execAndGet("PRAGMA busy_timeout").getInt();
    } catch (const SQLite::Exception&) {
        return -1;
    }
}

std::optional<DictionaryRow> DictionaryDatabase::exactRow(const QString& word) {
    return firstRow("select * from Word where word=? limit 1", word);
}

std::optional<DictionaryRow> DictionaryDatabase::prefixRow(const QString& prefix) {
    if (prefix.isEmpty())
        return std::nullopt;
    return firstRow("select * from Word where word like ? escape '\\' order by word limit 1",
                    likePattern(prefix));
}

std::optional<DictionaryRow> DictionaryDatabase::firstRow(const char* sql, const QString& value) {
    if (!m_db)
        return std::nullopt;
    try {
        SQLite::Statement query(*m_db, sql);
        query.bind(1, value.toStdString());
        if (!query.executeStep())
            return std::nullopt;
        return DictionaryRow{columnText(query, "word"), columnText(query, "phonetic"),
                             columnText(query, "translation")};
    } catch (const SQLite::Exception& error) {
        reportFailure("query", error);
        return std::nullopt;
    }
}

bool DictionaryDatabase::insertWord(const QString& word, const QString& phonetic,
                                    const QString& translation) {
    if (!m_db || m_access != Access::ReadWrite)
        return false;
    try {
        SQLite::Statement insert(*m_db,
                                 "insert into Word (word,phonetic,translation) values (?,?,?)");
        insert.bind(1, word.toStdString());
        insert.bind(2, phonetic.toStdString());
        insert.bind(3, translation.toStdString());
        return insert.exec() == 1;
    } catch (const SQLite::Exception&) {
        // a word cached before (or a file that refuses it): the answer is still shown
        return false;
    }
}

QString DictionaryDatabase::likePattern(const QString& prefix) {
    return SqlLike::escaped(prefix) + u'%';
}

QString DictionaryDatabase::bundledPath(const QString& resourcesPath, const QString& language) {
    if (resourcesPath.isEmpty() || language.isEmpty())
        return QString();
    const QString name = language + ".sqlite";
    const QString resource = resourcesPath + "/" + name;
    if (QFileInfo(resource).isFile())
        return resource;
#ifdef QUILLORY_DICTIONARY_DIR
    // Development runs read the resources from the source tree, while the
    // dictionaries are made in the build tree.
    const QString built = QStringLiteral(QUILLORY_DICTIONARY_DIR) + "/" + name;
    if (QFileInfo(built).isFile())
        return built;
#endif
    return QString();
}

QString DictionaryDatabase::documentsPath(const QString& documentPath, const QString& language) {
    return QDir::cleanPath(documentPath + "/Dictionary/" + language + ".sqlite");
}

void DictionaryDatabase::reportFailure(const char* what, const std::exception& error) {
    if (m_failureReported)
        return;
    m_failureReported = true;
    qCWarning(dictionaryLog) << "dictionary" << m_path << what << "failed:" << error.what();
}
