#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace SQLite {
class Database;
}

// A station group of the radio publisher: a Channels row of publisher 901.
struct RadioChannel {
    qint64 id = 0;
    QString title;
    QString link;
    QString description;
    QString image;
};

// One stream of a group (a RadioStations row), every value as text.
struct RadioStation {
    QString id, channel, title, streamUrl, category, location, encode, audioChannel, bitRate,
        failureRatio;
};

// Every statement of the live radio on the library database. Each call takes
// the database, binds every outside value, and answers a failure once (false,
// or nothing, with the reason in `error` when given) instead of hiding it.
// Main thread only.
class RadioLibrary {
public:
    static constexpr qint64 kPublisherId = 901;
    static constexpr const char* kDownloadTitle = "Download Stand-alone Radio Player";

    // Stores the groups of a channels reply. Elements that are not objects or
    // have no whole-number id are skipped; a reply that names any other
    // publisher is refused whole. Stored groups come back live (their
    // streams too); the radio's groups the reply does not list are marked
    // deleted. False when refused or when the database failed.
    static bool mergeChannels(SQLite::Database& db, const QVariantList& reply,
                              QString* error = nullptr);
    // Stores the streams of a stations reply: new ones with the server's
    // failure ratio as it is given, stored ones keep theirs; every stream the
    // reply does not list goes.
    static bool mergeStations(SQLite::Database& db, const QVariantList& reply,
                              QString* error = nullptr);

    // The live groups, in the database's order.
    static std::optional<QList<RadioChannel>> channels(SQLite::Database& db,
                                                       QString* error = nullptr);
    // Marks the group and its streams deleted.
    static bool deleteChannel(SQLite::Database& db, qint64 id, QString* error = nullptr);
    // The group's live streams, lowest failure ratio first.
    static std::optional<QList<RadioStation>> stations(SQLite::Database& db, qint64 channelId,
                                                       QString* error = nullptr);
    // A stream played (success) or failed: its ratio moves by a tenth of its
    // distance to 100, down or up, in the database's whole numbers. 100 stays
    // 100; a reliable stream keeps sinking below 0, so the order of the
    // streams tells the reliable ones apart.
    static bool updateFailureRatio(SQLite::Database& db, qint64 stationId, bool success,
                                   QString* error = nullptr);
    // The link of the download offer group, or "" when there is none.
    static QString downloadLink(SQLite::Database& db, QString* error = nullptr);
    // The picture of the first group that mentions a download, or "".
    static QString downloadImage(SQLite::Database& db, QString* error = nullptr);
    // The title of that same group, or "".
    static QString downloadTitle(SQLite::Database& db, QString* error = nullptr);
};
