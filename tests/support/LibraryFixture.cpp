/*
 * Creates and fills a library database for tests and reads single values back from it. The default
 * constructor opens, or creates, application.sqlite in the fixture's temporary folder and applies
 * createSchema(); every helper then goes through db(), which uses a borrowed database when one was
 * given, so the same inserts and reads work on the shared state's database. Reads use SQLiteCpp
 * statements with bound parameters and return text.
 */
#include "support/LibraryFixture.h"

#include <SQLiteCpp/Statement.h>

LibraryFixture::LibraryFixture() {
    // m_dir is declared before m_db, so the temporary folder already exists when path() names the
    // file here.
    m_db = std::make_unique<SQLite::Database>(path().toStdString(),
                                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    createSchema(*m_db);
}

void LibraryFixture::createSchema(SQLite::Database& db) {
    // Every statement uses IF NOT EXISTS or INSERT OR IGNORE, so running the schema on a database
    // that already has it changes nothing and the four seeded publishers are never doubled.
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS `Publishers` (
  `id` INTEGER NOT NULL, `name` varchar(256) DEFAULT NULL, `shortName` varchar(256) DEFAULT NULL,
  `description` varchar(256) DEFAULT NULL, `image` varchar(256) DEFAULT NULL, PRIMARY KEY (`id`));
CREATE TABLE IF NOT EXISTS `Channels` (
  `id` INTEGER NOT NULL, `publisher` INTEGER DEFAULT NULL, `title` varchar(128) DEFAULT NULL,
  `link` varchar(256) DEFAULT NULL, `description` varchar(256) DEFAULT NULL,
  `pubDate` datetime DEFAULT NULL, `image` varchar(256) DEFAULT NULL,
  `newItems` INTEGER NOT NULL DEFAULT '0', `unreadItems` INTEGER NOT NULL DEFAULT '0',
  `deleted` TINYINT DEFAULT '0', PRIMARY KEY (`id`));
CREATE TABLE IF NOT EXISTS `Items` (
  `id` INTEGER NOT NULL, `publisher` TINYINT DEFAULT NULL, `channel` TINYINT DEFAULT NULL,
  `guid` varchar(32) DEFAULT NULL, `pubDate` datetime DEFAULT NULL, `title` varchar(128) DEFAULT NULL,
  `link` varchar(256) DEFAULT NULL, `audio` varchar(256) DEFAULT NULL, `video` varchar(256) DEFAULT NULL,
  `image` varchar(256) DEFAULT NULL, `imageSize` INTEGER NOT NULL DEFAULT '0',
  `audioSize` INTEGER NOT NULL DEFAULT '0', `audioLength` INTEGER NOT NULL DEFAULT '0',
  `videoSize` INTEGER NOT NULL DEFAULT '0', `mediaCached` TINYINT NOT NULL DEFAULT '0',
  `playingTime` INTEGER NOT NULL DEFAULT '0', `isRead` TINYINT NOT NULL DEFAULT '0',
  `isFavorite` TINYINT NOT NULL DEFAULT '0', `shared` INTEGER NOT NULL DEFAULT '0',
  `deleted` TINYINT DEFAULT 0, PRIMARY KEY (`channel`, `guid`));
CREATE INDEX IF NOT EXISTS index_publisher ON Items (publisher);
CREATE INDEX IF NOT EXISTS index_channel ON Items (channel);
CREATE INDEX IF NOT EXISTS index_pubDate ON Items (pubDate);
CREATE INDEX IF NOT EXISTS index_guid ON Items (guid);
CREATE INDEX IF NOT EXISTS index_isFavorite ON Items (isFavorite);
CREATE INDEX IF NOT EXISTS index_videoSize ON Items (videoSize);
insert or IGNORE into Publishers (id, name, shortName, image) values
  (1, 'VOA Special English', 'voaSE', 'voaSEButton.png'),
  (2, 'VOA Standard English', 'voaSD', 'voaSDButton.png'),
  (3, 'PBS News', 'PBS', 'pbsButton.png'),
  (1001, 'Share', 'SHARE', 'shareButton.png');
)sql");
}

void LibraryFixture::addChannel(qint64 id, int publisher, const QString& title, bool deleted) {
    SQLite::Statement s(db(), "insert into Channels (id, publisher, title, pubDate, deleted) "
                              "values (?, ?, ?, '2024-01-01 00:00:00', ?)");
    s.bind(1, static_cast<int64_t>(id));
    s.bind(2, publisher);
    s.bind(3, title.toStdString());
    s.bind(4, deleted ? 1 : 0);
    s.exec();
}

void LibraryFixture::addItem(const QString& channel, const QString& guid, const QString& pubDate,
                             const QString& title, int publisher) {
    // Every item gets id 0; the table's key is (channel, guid), so a second item with the same
    // channel and guid makes the insert fail and exec() throws.
    SQLite::Statement s(db(), "insert into Items (id, publisher, channel, guid, pubDate, title, "
                              "link, audio, image) values (0, ?, ?, ?, ?, ?, '', '', '')");
    s.bind(1, publisher);
    s.bind(2, channel.toStdString());
    s.bind(3, guid.toStdString());
    s.bind(4, pubDate.toStdString());
    // Only a null title falls back to the guid: addItem(c, "g1", d) stores the title "g1", while
    // an empty but non-null title is stored empty.
    s.bind(5, (title.isNull() ? guid : title).toStdString());
    s.exec();
}

QString LibraryFixture::itemValue(const QString& channel, const QString& guid,
                                  const QString& column) {
    SQLite::Statement s(db(), "select * from Items where channel = ? and guid = ?");
    s.bind(1, channel.toStdString());
    s.bind(2, guid.toStdString());
    // No matching row gives a null QString, which a test can tell apart from a row whose column
    // holds empty text.
    if (!s.executeStep())
        return QString();
    // The column is looked up by name in the "select *" row, so any column of Items can be asked
    // for.
    return QString::fromStdString(s.getColumn(column.toUtf8().constData()).getString());
}

QString LibraryFixture::channelValue(qint64 id, const QString& column) {
    SQLite::Statement s(db(), "select * from Channels where id = ?");
    s.bind(1, static_cast<int64_t>(id));
    if (!s.executeStep())
        return QString();
    return QString::fromStdString(s.getColumn(column.toUtf8().constData()).getString());
}

int LibraryFixture::count(const QString& sql) {
    // Reads the first column of the first row as an int, so the query should be a single value
    // such as a COUNT(*).
    return db().execAndGet(sql.toStdString()).getInt();
}

QStringList LibraryFixture::column(const QString& sql) {
    QStringList values;
    SQLite::Statement s(db(), sql.toStdString());
    // Collects the first column of every row, in the order the query yields them; other columns
    // are ignored.
    while (s.executeStep())
        values << QString::fromStdString(s.getColumn(0).getString());
    return values;
}
