#include "core/library/LibraryQueries.h"

#include "core/CacheFiles.h"
#include "core/GlobalVariables.h"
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

SQLite::Database* libraryDatabase() {
    GlobalVariables* globals = GlobalVariables::getInstance();
    return globals ? globals->database.get() : nullptr;
}

QString columnText(const SQLite::Column& column) {
    if (column.isNull())
        return {};
    return QString::fromStdString(column.getString());
}

void bindText(SQLite::Statement& statement, int index, const QString& value) {
    statement.bind(index, value.toStdString());
}

// One text from the first row of a one-parameter query, or null text.
QString firstText(const char* sql, const QString& parameter) {
    SQLite::Database* db = libraryDatabase();
    if (!db)
        return {};
    try {
        SQLite::Statement query(*db, sql);
        bindText(query, 1, parameter);
        if (query.executeStep())
            return columnText(query.getColumn(0));
    } catch (const std::exception&) {
    }
    return {};
}

// The first column of the row at `position` of `sql`, or null text.
QString textAtPosition(const char* sql, const QVariant& position) {
    SQLite::Database* db = libraryDatabase();
    bool ok = false;
    const qint64 wanted = position.toLongLong(&ok);
    if (!db || !ok || wanted < 0)
        return {};
    try {
        SQLite::Statement query(*db, sql);
        for (qint64 row = 0; query.executeStep(); ++row)
            if (row == wanted)
                return columnText(query.getColumn(0));
    } catch (const std::exception&) {
    }
    return {};
}

qint64 integerOf(const QVariant& value) {
    return value.toLongLong();
}

} // namespace

int LibraryQueries::getPublisherCount() {
    SQLite::Database* db = libraryDatabase();
    if (!db)
        return 0;
    try {
        SQLite::Statement query(*db, "select count(id) from Publishers where id < 900");
        return query.executeStep() ? query.getColumn(0).getInt() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

QString LibraryQueries::getPublisherIdByShortName(const QString& shortName) {
    return firstText("select id from Publishers where shortName = ?", shortName);
}

QString LibraryQueries::getPublisherTitleByShortName(const QString& shortName) {
    return firstText("select name from Publishers where shortName = ?", shortName);
}

QString LibraryQueries::getPublisherIdByName(const QString& name) {
    return firstText("select id from Publishers where name = ?", name);
}

QString LibraryQueries::getPublisherTitleByIndex(const QVariant& position) {
    return textAtPosition("select name,id from Publishers where id < 1000 order by id asc",
                          position);
}

QString LibraryQueries::getPublisherByIndex(const QVariant& position) {
    return textAtPosition("select shortName,id from Publishers where id < 1000 order by id asc",
                          position);
}

QString LibraryQueries::getPublisherById(const QVariant& publisherId) {
    SQLite::Database* db = libraryDatabase();
    if (!db)
        return {};
    try {
        SQLite::Statement query(*db, "select shortName from Publishers where id = ?");
        query.bind(1, static_cast<int64_t>(integerOf(publisherId)));
        if (query.executeStep())
            return columnText(query.getColumn(0));
    } catch (const std::exception&) {
    }
    return {};
}

int LibraryQueries::getChannelItemCount(const QVariant& channelId) {
    SQLite::Database* db = libraryDatabase();
    if (!db)
        return 0;
    try {
        SQLite::Statement query(*db, "select count(*) from Items where channel=?");
        query.bind(1, static_cast<int64_t>(integerOf(channelId)));
        return query.executeStep() ? query.getColumn(0).getInt() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int LibraryQueries::maxItemsInChannel() {
    const GlobalVariables* globals = GlobalVariables::getInstance();
    if (!globals)
        return kDefaultMaxItemsInChannel;
    return maxItemsInChannel(
        globals->getSettingItemValue("general", "maxItemsInChannel", QString(), SettingType::Text));
}

int LibraryQueries::maxItemsInChannel(const QVariant& setting) {
    static const QRegularExpression number(QStringLiteral("^\\s*\\+?([0-9]{1,9})\\s*$"));
    const auto match = number.match(setting.toString());
    if (!match.hasMatch())
        return kDefaultMaxItemsInChannel;
    const int n = match.captured(1).toInt();
    return n > 0 ? n : kDefaultMaxItemsInChannel;
}

void LibraryQueries::updateChannel(const QVariant& channelId) {
    GlobalVariables* globals = GlobalVariables::getInstance();
    if (!globals || !globals->database)
        return;
    SQLite::Database& db = *globals->database;
    const int64_t channel = integerOf(channelId);
    try {
        SQLite::Statement date(db, "update Channels set pubDate=(select max(pubDate) from Items "
                                   "where channel=?) where id=?");
        date.bind(1, channel);
        date.bind(2, channel);
        date.exec();
    } catch (const std::exception&) {
    }

    const qint64 limit = maxItemsInChannel();
    // The rows beyond the channel's newest `limit` that are no favorites.
    const auto beyondLimit = [&](const char* verb) {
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
    try {
        QStringList guids;
        const auto dropped = beyondLimit("select *");
        while (dropped->executeStep())
            guids << columnText(dropped->getColumn("guid"));
        dropped->reset();
        for (const QString& guid : guids)
            removeItemFiles(guid);
        beyondLimit("delete")->exec();
    } catch (const std::exception&) {
    }
}

void LibraryQueries::removeFiles(GlobalVariables& globals, const QString& guid,
                                 const QString& image) {
    const QString folder = globals.stringCachesPath;
    const QString recording = CacheFiles::pathIn(folder, CacheFiles::recordingName(guid));
    CacheFiles::removeRegularFile(CacheFiles::pathIn(folder, CacheFiles::pictureName(image)));
    CacheFiles::removeRegularFile(recording);
    CacheFiles::removeRegularFile(CacheFiles::pathIn(folder, CacheFiles::pageName(guid)));
    if (recording.isEmpty() || QFileInfo::exists(recording) || !globals.database)
        return;
    // Other channels' rows of this guid shared the recording just removed.
    try {
        SQLite::Statement unmark(*globals.database,
                                 "update Items set mediaCached=0 where guid=? and mediaCached<>0");
        bindText(unmark, 1, guid);
        unmark.exec();
    } catch (const std::exception&) {
    }
}

void LibraryQueries::removeItemFiles(const QString& guid) {
    GlobalVariables* globals = GlobalVariables::getInstance();
    if (!globals || !globals->database)
        return;
    std::optional<QString> image;
    try {
        SQLite::Statement query(*globals->database, "select * from Items where guid=?");
        bindText(query, 1, guid);
        if (query.executeStep())
            image = columnText(query.getColumn("image"));
    } catch (const std::exception&) {
    }
    if (image)
        removeFiles(*globals, guid, *image);
}

void LibraryQueries::removeChannelFiles(const QVariant& channelId) {
    GlobalVariables* globals = GlobalVariables::getInstance();
    if (!globals || !globals->database)
        return;
    QList<QPair<QString, QString>> rows;
    try {
        SQLite::Statement query(*globals->database, "select * from Items where channel=?");
        query.bind(1, static_cast<int64_t>(integerOf(channelId)));
        while (query.executeStep())
            rows.append(
                {columnText(query.getColumn("guid")), columnText(query.getColumn("image"))});
    } catch (const std::exception&) {
    }
    for (const auto& [guid, image] : rows)
        removeFiles(*globals, guid, image);
}

int LibraryQueries::mediaFileExist(const QString& guid) {
    GlobalVariables* globals = GlobalVariables::getInstance();
    if (!globals)
        return 0;
    const QString folder = globals->stringCachesPath;
    int bits = 0;
    const QString recording = CacheFiles::pathIn(folder, CacheFiles::recordingName(guid));
    const QString page = CacheFiles::pathIn(folder, CacheFiles::pageName(guid));
    if (!recording.isEmpty() && QFileInfo(recording).isFile())
        bits |= 1;
    if (!page.isEmpty() && QFileInfo(page).isFile())
        bits |= 2;
    return bits;
}

namespace {

QFileInfoList libraryFiles(const QString& folder) {
    QFileInfoList files;
    if (folder.isEmpty())
        return files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks))
        if (CacheFiles::isLibraryFile(info.fileName()))
            files << info;
    return files;
}

} // namespace

QString LibraryQueries::storageUsed() {
    GlobalVariables* globals = GlobalVariables::getInstance();
    qint64 total = 0;
    if (globals)
        for (const QFileInfo& info : libraryFiles(globals->stringCachesPath))
            total += info.size();
    return QString::asprintf("%.2fMB", double(float(total) / 1000000.0f));
}

int LibraryQueries::emptyCacheFolder() {
    GlobalVariables* globals = GlobalVariables::getInstance();
    if (!globals)
        return 0;
    int removed = 0;
    for (const QFileInfo& info : libraryFiles(globals->stringCachesPath))
        if (CacheFiles::removeRegularFile(info.filePath()))
            ++removed;
    QString message;
    if (removed > 0) {
        if (globals->database) {
            try {
                globals->database->exec("update Items set mediaCached=0");
            } catch (const std::exception&) {
            }
        }
        message = LocalizedFormat("Deleted %d Downloaded files!", removed);
    } else {
        message = LocalizedFormat("You have downloaded nothing!");
    }
    if (globals->platform().alerts)
        globals->platform().alerts->show(
            AlertView::make(localized("Information"), message, localized("Ok")));
    return removed;
}
