/*
 * Stores and reads the radio data of the one publisher kPublisherId, with station groups kept in
 * Channels and their streams in RadioStations. Writes of several statements run in a SQLiteCpp
 * transaction, so an exception rolls them back. Failures become false or nullopt, with a message
 * in the optional error text. deleteChannel only sets marks, merging a group reply revives the
 * streams of the groups it lists, and channels and stations skip rows marked deleted.
 */
#include "core/library/RadioLibrary.h"

#include "core/library/ReplyElements.h"
#include "core/library/SqlValue.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace {

// Always returns false so callers can return it directly, and it prefixes the message with what
// was being done.
bool fail(QString* error, const char* what, const std::exception& e) {
    if (error)
        *error = QString("%1: %2").arg(QLatin1String(what), QString::fromUtf8(e.what()));
    return false;
}

// Texts and numbers as they are, a true or false as 1 or 0; anything else (a
// list, an object) as null.
void bindValue(SQLite::Statement& statement, int index, const QVariant& value) {
    // Checked before the general bind so a boolean is stored as the integer 1 or 0.
    if (value.typeId() == QMetaType::Bool)
        statement.bind(index, static_cast<int64_t>(value.toBool()));
    else
        SqlValue::bind(statement, index, value);
}

void bindOrEmpty(SQLite::Statement& statement, int index, const QVariant& value) {
    // An absent or null link or description is stored as empty text rather than NULL.
    if (value.isValid() && !value.isNull())
        bindValue(statement, index, value);
    else
        statement.bind(index, std::string());
}

QString columnText(SQLite::Statement& query, const char* name) {
    return SqlValue::text(query.getColumn(name));
}

} // namespace

bool RadioLibrary::mergeChannels(SQLite::Database& db, const QVariantList& reply, QString* error) {
    const QList<ReplyElements::Element> groups = ReplyElements::withIds(reply);
    QList<qint64> ids;
    for (const ReplyElements::Element& group : groups) {
        // Every group is checked before anything is written, so one group of another publisher
        // refuses the whole reply and changes nothing.
        if (ReplyElements::idOf(group.fields.value("publisher")) != kPublisherId) {
            if (error)
                *error = QStringLiteral("the reply lists groups of another publisher");
            return false;
        }
        ids << group.id;
    }
    // An empty reply returns early, because the missing-mark step would otherwise mark every group
    // of the publisher deleted.
    if (groups.isEmpty())
        return true;
    try {
        SQLite::Transaction transaction(db);
        // REPLACE rewrites a stored group's whole row, so its last three columns are set to 0 on
        // every merge.
        SQLite::Statement insert(db,
                                 "insert or REPLACE into `Channels` VALUES (?,?,?,?,?,?,?,0,0,0);");
        for (const ReplyElements::Element& group : groups) {
            const QVariantMap& element = group.fields;
            insert.bind(1, static_cast<int64_t>(group.id));
            insert.bind(2, static_cast<int64_t>(kPublisherId));
            bindValue(insert, 3, element.value("title"));
            bindOrEmpty(insert, 4, element.value("link"));
            bindOrEmpty(insert, 5, element.value("description"));
            bindValue(insert, 6, element.value("pubDate"));
            bindValue(insert, 7, element.value("image"));
            insert.exec();
            // Resetting lets the one prepared statement run again, and all seven values are
            // rebound for each group.
            insert.reset();
        }
        // The ids as JSON text, which json_each reads back in both updates.
        const std::string list = ReplyElements::idList(ids).toStdString();
        SQLite::Statement missing(db, "update Channels set deleted = 1 where publisher = ? and id "
                                      "not in (select value from json_each(?));");
        missing.bind(1, static_cast<int64_t>(kPublisherId));
        missing.bind(2, list);
        missing.exec();
        // A group that comes back plays again.
        SQLite::Statement streams(db, "update RadioStations set deleted = 0 where deleted = 1 "
                                      "and channel in (select value from json_each(?));");
        streams.bind(1, list);
        streams.exec();
        transaction.commit();
    } catch (const std::exception& e) {
        return fail(error, "storing the station groups failed", e);
    }
    return true;
}

bool RadioLibrary::mergeStations(SQLite::Database& db, const QVariantList& reply, QString* error) {
    try {
        SQLite::Transaction transaction(db);
        // IGNORE keeps a stored station's row as it is, including its failure ratio, so only new
        // ids take the reply's values.
        SQLite::Statement insert(
            db, "insert or IGNORE into RadioStations(id,channel,title,streamUrl,category,"
                "location,encode,audioChannel,bitRate,failureRatio) values(?,?,?,?,?,?,?,?,?,?)");
        QList<qint64> ids;
        for (const ReplyElements::Element& station : ReplyElements::withIds(reply)) {
            const QVariantMap& element = station.fields;
            insert.bind(1, static_cast<int64_t>(station.id));
            const char* keys[] = {"channel", "title",        "streamUrl", "category",    "location",
                                  "encode",  "audioChannel", "bitRate",   "failureRatio"};
            // The keys fill parameters 2 to 10 in the order of the column list above.
            int index = 2;
            for (const char* key : keys)
                bindValue(insert, index++, element.value(key));
            insert.exec();
            insert.reset();
            ids << station.id;
        }
        // An empty reply deletes nothing; otherwise every stored station, in any group, that the
        // reply lacks is removed.
        if (!ids.isEmpty()) {
            SQLite::Statement drop(
                db, "delete from RadioStations where id not in (select value from json_each(?));");
            drop.bind(1, ReplyElements::idList(ids).toStdString());
            drop.exec();
        }
        transaction.commit();
    } catch (const std::exception& e) {
        return fail(error, "storing the radio streams failed", e);
    }
    return true;
}

std::optional<QList<RadioChannel>> RadioLibrary::channels(SQLite::Database& db, QString* error) {
    try {
        // Returns only the publisher's groups not marked deleted, and an empty list rather than
        // nullopt when there are none.
        SQLite::Statement query(db, "select * from Channels where deleted = 0 and publisher=?");
        query.bind(1, static_cast<int64_t>(kPublisherId));
        QList<RadioChannel> rows;
        while (query.executeStep()) {
            RadioChannel row;
            // The id is read as a 64-bit integer, while the other fields are read as text.
            row.id = query.getColumn("id").getInt64();
            row.title = columnText(query, "title");
            row.link = columnText(query, "link");
            row.description = columnText(query, "description");
            row.image = columnText(query, "image");
            rows << row;
        }
        return rows;
    } catch (const std::exception& e) {
        fail(error, "reading the station groups failed", e);
        return std::nullopt;
    }
}

bool RadioLibrary::deleteChannel(SQLite::Database& db, qint64 id, QString* error) {
    try {
        SQLite::Transaction transaction(db);
        // The streams and the group are marked together, so a failure marks neither. An unknown id
        // changes nothing and still gives true.
        SQLite::Statement streams(db, "update RadioStations set deleted = 1 where channel=?");
        streams.bind(1, static_cast<int64_t>(id));
        streams.exec();
        SQLite::Statement group(db, "update Channels set deleted = 1 where id=?");
        group.bind(1, static_cast<int64_t>(id));
        group.exec();
        transaction.commit();
    } catch (const std::exception& e) {
        return fail(error, "deleting the station group failed", e);
    }
    return true;
}

std::optional<QList<RadioStation>> RadioLibrary::stations(SQLite::Database& db, qint64 channelId,
                                                          QString* error) {
    try {
        // Lowest failure ratio first, so the most reliable stream comes first; every column is
        // read as text.
        SQLite::Statement query(db, "select * from RadioStations where deleted = 0 and channel=? "
                                    "order by failureRatio asc");
        query.bind(1, static_cast<int64_t>(channelId));
        QList<RadioStation> rows;
        while (query.executeStep()) {
            rows << RadioStation{columnText(query, "id"),       columnText(query, "channel"),
                                 columnText(query, "title"),    columnText(query, "streamUrl"),
                                 columnText(query, "category"), columnText(query, "location"),
                                 columnText(query, "encode"),   columnText(query, "audioChannel"),
                                 columnText(query, "bitRate"),  columnText(query, "failureRatio")};
        }
        return rows;
    } catch (const std::exception& e) {
        fail(error, "reading the radio streams failed", e);
        return std::nullopt;
    }
}

bool RadioLibrary::updateFailureRatio(SQLite::Database& db, qint64 stationId, bool success,
                                      QString* error) {
    try {
        // Moves the ratio by a tenth of its distance to 100, down on success and up on failure. At
        // 50, a success gives 45 and a failure gives 55.
        SQLite::Statement update(
            db, success ? "update RadioStations set failureRatio = failureRatio - (100 - "
                          "failureRatio) / 10 where id = ?;"
                        : "update RadioStations set failureRatio = failureRatio + (100 - "
                          "failureRatio) / 10 where id = ?;");
        update.bind(1, static_cast<int64_t>(stationId));
        update.exec();
    } catch (const std::exception& e) {
        return fail(error, "updating the stream's failure ratio failed", e);
    }
    return true;
}

QString RadioLibrary::downloadLink(SQLite::Database& db, QString* error) {
    try {
        // Matches the title or description exactly. A null link or no row gives empty text, as
        // does a failure, which only error tells apart.
        SQLite::Statement query(db, "select link from Channels where title=? or description=?");
        query.bind(1, kDownloadTitle);
        query.bind(2, kDownloadTitle);
        if (query.executeStep() && !query.getColumn(0).isNull())
            return QString::fromStdString(query.getColumn(0).getString());
    } catch (const std::exception& e) {
        fail(error, "reading the download offer failed", e);
    }
    return QString("");
}

namespace {

// A column of the first group that mentions a download, or "".
QString downloadGroupColumn(SQLite::Database& db, const char* column, QString* error) {
    try {
        // The column name is pasted into the SQL, and both callers pass a fixed literal. SQLite's
        // like ignores ASCII case, so "Download" matches too, and limit 1 keeps whichever matching
        // row comes first.
        SQLite::Statement query(db, std::string("select ") + column +
                                        " from Channels where title like '%download%' "
                                        "or description like '%download%' limit 1");
        if (query.executeStep() && !query.getColumn(0).isNull())
            return QString::fromStdString(query.getColumn(0).getString());
    } catch (const std::exception& e) {
        fail(error, "reading the download offer failed", e);
    }
    return QString("");
}

} // namespace

QString RadioLibrary::downloadImage(SQLite::Database& db, QString* error) {
    return downloadGroupColumn(db, "image", error);
}

QString RadioLibrary::downloadTitle(SQLite::Database& db, QString* error) {
    return downloadGroupColumn(db, "title", error);
}
