/*
 * Runs the library's lookups and upkeep on an open SQLite database and its cache folder. Each
 * database step goes through Library::attempt, so a refused statement is logged and returns as a
 * failed LibraryResult holding a default value. Publisher lookups share two helpers: one reads the
 * first row of a bound query, the other reads the row at a position. Trimming and file removal
 * read the Items rows first and only then delete files or rows, because each picture's name comes
 * from its row.
 */
#include "core/library/LibraryQueries.h"

#include "core/CacheFiles.h"
#include "core/GlobalVariables.h"
#include "core/library/SqlValue.h"
#include "platform/AlertView.h"
#include "platform/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <optional>

namespace {

// One text from the first row of a one-parameter query, or null text.
LibraryResult<QString> firstText(SQLite::Database& db, const char* sql, const QString& parameter) {
    // executeStep is false when nothing matches, which gives null text; when several rows share
    // the value, the first one returned wins.
    return Library::attempt("looking up a publisher", [&] {
        SQLite::Statement query(db, sql);
        SqlValue::bindText(query, 1, parameter);
        return query.executeStep() ? SqlValue::text(query.getColumn(0)) : QString();
    });
}

// The first column of the row at `position` of `sql`, or null text.
LibraryResult<QString> textAtPosition(SQLite::Database& db, const char* sql,
                                      const QVariant& position) {
    // A position that is not a number or is negative gives null text without running the query.
    // "2" or 2 selects the third row, and a position past the last row also gives null text.
    bool ok = false;
    const qint64 wanted = position.toLongLong(&ok);
    if (!ok || wanted < 0)
        return QString();
    return Library::attempt("looking up a publisher", [&] {
        SQLite::Statement query(db, sql);
        // Steps through the rows one by one, counting from 0, until it reaches the wanted row.
        for (qint64 row = 0; query.executeStep(); ++row)
            if (row == wanted)
                return SqlValue::text(query.getColumn(0));
        return QString();
    });
}

// A non-numeric value converts to 0, so such an id binds 0 and matches only a row whose id is 0.
int64_t integerOf(const QVariant& value) {
    return static_cast<int64_t>(value.toLongLong());
}

} // namespace

LibraryResult<int> LibraryQueries::getPublisherCount(SQLite::Database& db) {
    return Library::attempt("counting the publishers", [&] {
        SQLite::Statement query(db, "select count(id) from Publishers where id < 900");
        // count returns one row even for an empty table, and that row holds 0.
        return query.executeStep() ? query.getColumn(0).getInt() : 0;
    });
}

LibraryResult<QString> LibraryQueries::getPublisherIdByShortName(SQLite::Database& db,
                                                                 const QString& shortName) {
    return firstText(db, "select id from Publishers where shortName = ?", shortName);
}

LibraryResult<QString> LibraryQueries::getPublisherTitleByShortName(SQLite::Database& db,
                                                                    const QString& shortName) {
    return firstText(db, "select name from Publishers where shortName = ?", shortName);
}

LibraryResult<QString> LibraryQueries::getPublisherIdByName(SQLite::Database& db,
                                                            const QString& name) {
    return firstText(db, "select id from Publishers where name = ?", name);
}

LibraryResult<QString> LibraryQueries::getPublisherTitleByIndex(SQLite::Database& db,
                                                                const QVariant& position) {
    return textAtPosition(db, "select name,id from Publishers where id < 1000 order by id asc",
                          position);
}

LibraryResult<QString> LibraryQueries::getPublisherByIndex(SQLite::Database& db,
                                                           const QVariant& position) {
    return textAtPosition(db, "select shortName,id from Publishers where id < 1000 order by id asc",
                          position);
}

LibraryResult<QString> LibraryQueries::getPublisherById(SQLite::Database& db,
                                                        const QVariant& publisherId) {
    return Library::attempt("looking up a publisher", [&] {
        SQLite::Statement query(db, "select shortName from Publishers where id = ?");
        query.bind(1, integerOf(publisherId));
        return query.executeStep() ? SqlValue::text(query.getColumn(0)) : QString();
    });
}

LibraryResult<int> LibraryQueries::getChannelItemCount(SQLite::Database& db,
                                                       const QVariant& channelId) {
    return Library::attempt("counting a channel's items", [&] {
        SQLite::Statement query(db, "select count(*) from Items where channel=?");
        query.bind(1, integerOf(channelId));
        return query.executeStep() ? query.getColumn(0).getInt() : 0;
    });
}

int LibraryQueries::maxItemsInChannel(const GlobalVariables& globals) {
    return maxItemsInChannel(
        globals.getSettingItemValue("general", "maxItemsInChannel", QString(), SettingType::Text));
}

int LibraryQueries::maxItemsInChannel(const QVariant& setting) {
    // The pattern takes one to nine digits with an optional plus sign and surrounding blanks, so
    // the value always fits an int. " +25 " gives 25, while "-3", "4.5" or ten digits fail the
    // match and give the default.
    static const QRegularExpression number(QStringLiteral("^\\s*\\+?([0-9]{1,9})\\s*$"));
    const auto match = number.match(setting.toString());
    if (!match.hasMatch())
        return kDefaultMaxItemsInChannel;
    const int n = match.captured(1).toInt();
    return n > 0 ? n : kDefaultMaxItemsInChannel;
}

LibraryResult<bool> LibraryQueries::updateChannel(SQLite::Database& db, const QString& cacheFolder,
                                                  const QVariant& channelId, int limit) {
    const int64_t channel = integerOf(channelId);
    // Dating and trimming are separate attempts, so a failed date still lets the trim run. When
    // both fail, the dating failure is the one returned.
    const LibraryResult<bool> dated = Library::attempt("dating a channel", [&] {
        SQLite::Statement date(db, "update Channels set pubDate=(select max(pubDate) from Items "
                                   "where channel=?) where id=?");
        date.bind(1, channel);
        date.bind(2, channel);
        date.exec();
        return true;
    });

    // The rows beyond the channel's newest `limit` that are no favorites.
    const auto beyondLimit = [&](const char* verb) {
        // Builds a fresh statement for each verb so the select and the delete test exactly the
        // same rows. For example, with limit 40 and 45 rows where two of the 5 oldest are
        // favorites, 3 rows match.
        auto statement = std::make_unique<SQLite::Statement>(
            db, std::string(verb) +
                    " from Items where guid not in "
                    "(select guid from Items where channel=? order by pubDate desc limit ?) "
                    "and channel=? and isFavorite=0");
        statement->bind(1, channel);
        statement->bind(2, static_cast<int64_t>(limit));
        statement->bind(3, channel);
        return statement;
    };
    const LibraryResult<bool> trimmed = Library::attempt("trimming a channel", [&] {
        QStringList guids;
        // The guids are gathered before anything is deleted, since removeItemFiles reads each
        // row's picture name and the delete would remove the row.
        const auto dropped = beyondLimit("select *");
        while (dropped->executeStep())
            guids << SqlValue::text(dropped->getColumn("guid"));
        // Ends the pending read before the lookups and the delete run on Items.
        dropped->reset();
        // Each call has its own attempt, so a failure there is logged but neither stops the loop
        // nor fails the trim.
        for (const QString& guid : guids)
            removeItemFiles(db, cacheFolder, guid);
        beyondLimit("delete")->exec();
        return true;
    });
    if (!dated.ok())
        return dated;
    return trimmed;
}

void LibraryQueries::removeFiles(SQLite::Database& db, const QString& folder, const QString& guid,
                                 const QString& image) {
    // The recording path is kept so the code can check afterwards whether its removal worked.
    const QString recording = CacheFiles::pathIn(folder, CacheFiles::recordingName(guid));
    CacheFiles::removeRegularFile(CacheFiles::pathIn(folder, CacheFiles::pictureName(image)));
    CacheFiles::removeRegularFile(recording);
    CacheFiles::removeRegularFile(CacheFiles::pathIn(folder, CacheFiles::pageName(guid)));
    // An empty path or a recording still on disk leaves the marks alone. Otherwise every marked
    // row of the guid is cleared, even if no file existed before.
    if (recording.isEmpty() || QFileInfo::exists(recording))
        return;
    // Other channels' rows of this guid shared the recording just removed.
    SQLite::Statement unmark(db, "update Items set mediaCached=0 where guid=? and mediaCached<>0");
    SqlValue::bindText(unmark, 1, guid);
    unmark.exec();
}

LibraryResult<bool> LibraryQueries::removeItemFiles(SQLite::Database& db,
                                                    const QString& cacheFolder,
                                                    const QString& guid) {
    return Library::attempt("removing an item's files", [&] {
        // Stays empty when no row has the guid, so an unknown guid removes nothing while a row
        // whose picture is null text is still cleaned.
        std::optional<QString> image;
        SQLite::Statement query(db, "select * from Items where guid=?");
        SqlValue::bindText(query, 1, guid);
        if (query.executeStep())
            image = SqlValue::text(query.getColumn("image"));
        // The read is finished before removeFiles updates Items.
        query.reset();
        if (image)
            removeFiles(db, cacheFolder, guid, *image);
        return true;
    });
}

LibraryResult<bool> LibraryQueries::removeChannelFiles(SQLite::Database& db,
                                                       const QString& cacheFolder,
                                                       const QVariant& channelId) {
    return Library::attempt("removing a channel's files", [&] {
        QList<QPair<QString, QString>> rows;
        // All guid and picture pairs are collected first, and the files are removed only after the
        // read ends, because removeFiles may update this channel's Items rows.
        SQLite::Statement query(db, "select * from Items where channel=?");
        query.bind(1, integerOf(channelId));
        while (query.executeStep())
            rows.append({SqlValue::text(query.getColumn("guid")),
                         SqlValue::text(query.getColumn("image"))});
        for (const auto& [guid, image] : rows)
            removeFiles(db, cacheFolder, guid, image);
        return true;
    });
}

// For example, only the recording cached gives 1, both cached give 3, and neither gives 0.
int LibraryQueries::mediaFileExist(const QString& folder, const QString& guid) {
    int bits = 0;
    if (CacheFiles::hasFile(folder, CacheFiles::recordingName(guid)))
        bits |= 1;
    if (CacheFiles::hasFile(folder, CacheFiles::pageName(guid)))
        bits |= 2;
    return bits;
}

namespace {

QFileInfoList libraryFiles(const QString& folder) {
    QFileInfoList files;
    // An empty path would make QDir list the current directory, so it yields no files.
    if (folder.isEmpty())
        return files;
    // Symbolic links are left out, so neither the size total nor the removal follows a link out of
    // the folder.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks))
        if (CacheFiles::isLibraryFile(info.fileName()))
            files << info;
    return files;
}

} // namespace

QString LibraryQueries::storageUsed(const QString& cacheFolder) {
    qint64 total = 0;
    for (const QFileInfo& info : libraryFiles(cacheFolder))
        total += info.size();
    // Reports decimal megabytes with two places: 12,345,678 bytes give "12.35MB", and no files
    // give "0.00MB".
    return QString::asprintf("%.2fMB", double(float(total) / 1000000.0f));
}

int LibraryQueries::emptyCacheFolder(GlobalVariables& globals) {
    int removed = 0;
    // Only files whose removal succeeded are counted.
    for (const QFileInfo& info : libraryFiles(globals.device().stringCachesPath))
        if (CacheFiles::removeRegularFile(info.filePath()))
            ++removed;
    QString message;
    // With no open database the marks are left as they are, and the alert is shown either way when
    // an alert view exists.
    if (removed > 0) {
        // The files are gone either way; a failed update is logged.
        if (globals.database())
            Library::attempt("clearing the cached marks", [&] {
                return globals.database()->exec("update Items set mediaCached=0");
            });
        message = LocalizedFormat("Deleted %d Downloaded files!", removed);
    } else {
        message = LocalizedFormat("You have downloaded nothing!");
    }
    if (globals.platform().alerts)
        globals.platform().alerts->show(
            AlertView::make(localized("Information"), message, localized("Ok")));
    return removed;
}
