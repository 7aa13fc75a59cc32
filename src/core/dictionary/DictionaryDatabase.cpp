/*
 * Wraps one SQLite dictionary file. open checks the schema, sets the value-length limit and
 * installs a progress handler. Each method that runs statements holds a Budget, so the handler can
 * interrupt work lasting past Limits::statementMs. Lookups share firstRow, which binds one value
 * and reads three columns cut to maxValueChars. SQLiteCpp exceptions are caught everywhere and
 * become no row, false or a reason. reportFailure and reportProblem share one flag, so only the
 * first failure of a handle is logged.
 */
#include "core/dictionary/DictionaryDatabase.h"

#include "core/SqlLike.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(dictionaryLog, "quillory.dictionary", QtWarningMsg)

namespace {
// The longest a check of a whole file before it is put in place may take.
constexpr int kFileCheckMs = 20000;
// SQLite calls the progress handler after this many of its instructions.
constexpr int kProgressInstructions = 1000;

QString text(SQLite::Statement& query, int column) {
    return QString::fromStdString(query.getColumn(column).getString());
}
} // namespace

// Only the outermost Budget starts the timer. A nested one finds it already valid and leaves it
// alone, so one limit spans the outer call.
DictionaryDatabase::Budget::Budget(DictionaryDatabase& database)
    : m_database(database), m_own(!database.m_budget.isValid()) {
    if (m_own)
        m_database.m_budget.start();
}

// Only the owner invalidates the timer. Outside any Budget the progress handler never interrupts.
DictionaryDatabase::Budget::~Budget() {
    if (m_own)
        m_database.m_budget.invalidate();
}

DictionaryDatabase::DictionaryDatabase(const QString& path, Access access)
    : DictionaryDatabase(path, access, Limits()) {}

DictionaryDatabase::DictionaryDatabase(const QString& path, Access access, const Limits& limits)
    : m_path(path), m_access(access), m_limits(limits) {}

DictionaryDatabase::~DictionaryDatabase() = default;

QString DictionaryDatabase::open() {
    if (m_db)
        return QString();
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile())
        return QStringLiteral("no file");
    try {
        const int flags =
            m_access == Access::ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
        // The SQLiteCpp constructor throws when the file cannot be opened.
        m_db = std::make_unique<SQLite::Database>(m_path.toStdString(), flags, kBusyTimeoutMs);
    } catch (const SQLite::Exception& error) {
        m_db.reset();
        return QString::fromUtf8(error.what());
    }
    sqlite3* handle = m_db->getHandle();
    // SQLITE_LIMIT_LENGTH caps any string or blob, so a statement touching a longer value fails
    // instead of loading it.
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, m_limits.maxValueBytes);
    // SQLite calls the handler every 1000 instructions, and a non-zero answer interrupts the
    // statement, which then throws. With statementMs at 500, work running 600 ms into a Budget is
    // stopped at the next call. `this` is the context, which is why copies are deleted.
    sqlite3_progress_handler(
        handle, kProgressInstructions,
        [](void* context) -> int {
            const auto* self = static_cast<const DictionaryDatabase*>(context);
            return self->m_budget.isValid() && self->m_budget.elapsed() > self->m_limits.statementMs
                       ? 1
                       : 0;
        },
        this);
    // Dropping the handle keeps isOpen false, so the next checkDictionary tries again.
    const QString problem = schemaProblem();
    if (!problem.isEmpty())
        m_db.reset();
    return problem;
}

// Any view or trigger refuses the file. A virtual table is found from its SQL after simplified()
// collapses whitespace, so "CREATE   VIRTUAL" matches too. The table Word is matched
// case-insensitively.
QString DictionaryDatabase::schemaProblem() {
    const Budget budget(*this);
    try {
        bool wordTable = false;
        SQLite::Statement items(*m_db, "select type, name, coalesce(sql, '') from sqlite_master");
        while (items.executeStep()) {
            const QString type = text(items, 0);
            const QString name = text(items, 1);
            if (type == "view" || type == "trigger")
                return QString("it holds the %1 %2").arg(type, name);
            const QString sql = text(items, 2).simplified();
            if (type == "table" && sql.startsWith("create virtual", Qt::CaseInsensitive))
                return QString("it holds the virtual table %1").arg(name);
            if (type == "table" && name.compare("Word", Qt::CaseInsensitive) == 0)
                wordTable = true;
        }
        if (!wordTable)
            return QStringLiteral("it has no table Word");
        // Generated columns (hidden 2 or 3) compute what they show: not data.
        QStringList columns;
        // table_xinfo also lists hidden columns; only columns with hidden 0 count. Their names are
        // lower-cased, so "Word" satisfies "word".
        SQLite::Statement info(*m_db, "pragma table_xinfo(Word)");
        while (info.executeStep())
            if (info.getColumn("hidden").getInt() == 0)
                columns << text(info, 1).toLower();
        for (const char* column : {"word", "phonetic", "translation"})
            if (!columns.contains(column))
                return QString("its table Word has no column %1").arg(column);
    } catch (const SQLite::Exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// Uses a separate read-only probe with a 20-second limit instead of 500 ms; its handle closes when
// the probe leaves scope.
QString DictionaryDatabase::fileProblem(const QString& path, bool integrity) {
    Limits limits;
    limits.statementMs = kFileCheckMs;
    DictionaryDatabase probe(path, Access::ReadOnly, limits);
    if (const QString problem = probe.open(); !problem.isEmpty())
        return problem;
    if (!integrity)
        return QString();
    const Budget budget(probe);
    try {
        SQLite::Statement check(*probe.m_db, "pragma integrity_check");
        // integrity_check answers a single "ok" row for a sound file and rows of problems
        // otherwise.
        if (!check.executeStep() || text(check, 0) != "ok")
            return QStringLiteral("it is damaged");
    } catch (const SQLite::Exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

bool DictionaryDatabase::checkDictionary() {
    if (!m_db) {
        if (const QString problem = open(); !problem.isEmpty()) {
            // A missing file is not logged, so a dictionary not yet downloaded stays quiet.
            if (QFileInfo(m_path).isFile())
                reportProblem(problem);
            return false;
        }
    }
    const Budget budget(*this);
    try {
        SQLite::Statement count(*m_db, "select count(*) from Word");
        // count(*) always yields one row, so this is true for an empty table and throws only when
        // Word cannot be read.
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
    // An empty prefix would turn into a lone "%", which matches every row.
    if (prefix.isEmpty())
        return std::nullopt;
    // By the header's rule, a prefix of "50%" becomes the pattern 50\%% and matches only words
    // beginning with "50%". SQLite's LIKE ignores ASCII case by default, so "Ab" also finds "abc".
    return firstRow("select * from Word where word like ? escape '\\' order by word limit 1",
                    likePattern(prefix));
}

// Reads the columns by name, so their order in the file's table does not matter. The Budget spans
// preparing and stepping.
std::optional<DictionaryRow> DictionaryDatabase::firstRow(const char* sql, const QString& value) {
    if (!m_db)
        return std::nullopt;
    const Budget budget(*this);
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
    const Budget budget(*this);
    try {
        SQLite::Statement insert(*m_db,
                                 "insert into Word (word,phonetic,translation) values (?,?,?)");
        insert.bind(1, word.toStdString());
        insert.bind(2, phonetic.toStdString());
        insert.bind(3, translation.toStdString());
        // exec answers the number of changed rows, 1 for an inserted row.
        return insert.exec() == 1;
    } catch (const SQLite::Exception&) {
        // a word cached before (or a file that refuses it): the answer is still shown
        return false;
    }
}

QString DictionaryDatabase::likePattern(const QString& prefix) {
    // The trailing "%" turns the escaped text into a begins-with match.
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
    // cleanPath removes the doubled slash from a documentPath ending in "/": "/docs/" with
    // "zh-hans" gives "/docs/Dictionary/zh-hans.sqlite".
    return QDir::cleanPath(documentPath + "/Dictionary/" + language + ".sqlite");
}

QString DictionaryDatabase::columnText(SQLite::Statement& query, const char* name) const {
    const SQLite::Column column = query.getColumn(name);
    if (column.isNull())
        return QString();
    // A value is at most Limits::maxValueBytes here; a few lines of it show.
    return QString::fromStdString(column.getString()).left(m_limits.maxValueChars);
}

// Shares m_failureReported with reportProblem, so only the first failure of either kind is logged.
void DictionaryDatabase::reportFailure(const char* what, const std::exception& error) {
    if (m_failureReported)
        return;
    m_failureReported = true;
    qCWarning(dictionaryLog) << "dictionary" << m_path << what << "failed:" << error.what();
}

void DictionaryDatabase::reportProblem(const QString& problem) {
    if (m_failureReported)
        return;
    m_failureReported = true;
    qCWarning(dictionaryLog) << "dictionary" << m_path << "refused:" << problem;
}
