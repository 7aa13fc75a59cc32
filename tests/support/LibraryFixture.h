#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <SQLiteCpp/Database.h>
#include <memory>

// A library database file in a temporary folder with the current schema of
// `Publishers`, `Channels` and `Items` and the seeded publishers; or the rows
// helpers over a database opened elsewhere (the shared state's).
class LibraryFixture {
public:
    LibraryFixture();
    explicit LibraryFixture(SQLite::Database& existing) : m_borrowed(&existing) {}

    SQLite::Database& db() { return m_borrowed ? *m_borrowed : *m_db; }
    QString path() const { return m_dir.filePath("application.sqlite"); }

    static void createSchema(SQLite::Database& db);

    void addChannel(qint64 id, int publisher, const QString& title, bool deleted = false);
    // Inserts a stored item row directly (not through the code under test).
    void addItem(const QString& channel, const QString& guid, const QString& pubDate,
                 const QString& title = QString(), int publisher = 1);

    // One column of the (channel, guid) row as text; null when no row.
    QString itemValue(const QString& channel, const QString& guid, const QString& column);
    QString channelValue(qint64 id, const QString& column);
    int count(const QString& sql);
    QStringList column(const QString& sql);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SQLite::Database> m_db;
    SQLite::Database* m_borrowed = nullptr;
};
