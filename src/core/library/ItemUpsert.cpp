/*
 * Writes server items into Items by one rule: an insert that keeps any stored row, then guid-keyed
 * updates of the link, sizes and media addresses. Each ItemUpsert prepares its statements once and
 * reuses them for every item it stores. The refresh entry points therefore build one upsert inside
 * a savepoint and feed it the whole reply. A statement that fails to prepare stays null and is
 * skipped.
 */
#include "core/library/ItemUpsert.h"

#include "core/library/SqlValue.h"

#include <QSet>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <utility>

namespace {

// SQLite::Exception here means the schema lacks the table or a column; null makes store and
// runUpdate skip the statement instead of throwing.
std::unique_ptr<SQLite::Statement> prepare(SQLite::Database& db, const char* sql) {
    try {
        return std::make_unique<SQLite::Statement>(db, sql);
    } catch (const SQLite::Exception&) {
        return nullptr; // no such table or column: every use of it is skipped
    }
}

// A missing key and a value that is neither text nor number both give an invalid QVariant.
QVariant scalarOrNull(const QVariantMap& item, const QString& key) {
    const auto it = item.constFind(key);
    return it != item.constEnd() && SqlValue::isScalar(*it) ? *it : QVariant();
}

// The size columns refuse null: a size the item lacks is stored as 0.
QVariant orZero(const QVariant& size) {
    // Only validity is tested: a present 0 passes unchanged, and an absent size becomes 0.
    return size.isValid() ? size : QVariant(0);
}

// The values of an item that the upsert binds, each one that is not a text
// or a number left null; read in one pass over the dictionary rather than a
// lookup per key.
struct ItemValues {
    QVariant guid, pubDate, title, link, audio, video, image;
    QVariant imageSize, audioSize, audioLength, videoSize;

    // Walks the map once and matches each scalar entry against the eleven keys through member
    // pointers; other keys are ignored and unmatched fields stay invalid.
    explicit ItemValues(const QVariantMap& item) {
        using Field = QVariant ItemValues::*;
        static const std::pair<QLatin1StringView, Field> kKeys[] = {
            {QLatin1StringView("guid"), &ItemValues::guid},
            {QLatin1StringView("pubDate"), &ItemValues::pubDate},
            {QLatin1StringView("title"), &ItemValues::title},
            {QLatin1StringView("link"), &ItemValues::link},
            {QLatin1StringView("audio"), &ItemValues::audio},
            {QLatin1StringView("video"), &ItemValues::video},
            {QLatin1StringView("image"), &ItemValues::image},
            {QLatin1StringView("imageSize"), &ItemValues::imageSize},
            {QLatin1StringView("audioSize"), &ItemValues::audioSize},
            {QLatin1StringView("audioLength"), &ItemValues::audioLength},
            {QLatin1StringView("videoSize"), &ItemValues::videoSize},
        };
        for (auto it = item.cbegin(); it != item.cend(); ++it) {
            if (!SqlValue::isScalar(it.value()))
                continue;
            for (const auto& [key, field] : kKeys) {
                if (it.key() == key) {
                    this->*field = it.value();
                    break;
                }
            }
        }
    }
};

bool isLongEnough(const QVariant& value) {
    return ItemRow::textOf(value).size() >= ItemUpsert::kLinkMinimum;
}

} // namespace

ItemUpsert::ItemUpsert(SQLite::Database& db)
    : m_db(db), m_insert(prepare(db, "insert or IGNORE into Items "
                                     "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0)")),
      m_updateLink(prepare(db, "update Items set link=? where guid=?")),
      m_updateAudioSize(prepare(db, "update Items set audioSize=? where guid=?")),
      m_updateVideoSize(prepare(db, "update Items set videoSize=? where guid=?")),
      m_updateAudio(prepare(db, "update Items set audio=? where guid=?")),
      m_updateVideo(prepare(db, "update Items set video=? where guid=?")) {}

ItemUpsert::~ItemUpsert() = default;

bool ItemUpsert::store(const QVariantMap& item, Variant variant, const QVariant& publisher,
                       const QVariant& channel) {
    const ItemValues values(item);
    const QVariant& guid = values.guid;
    // Without guid text no statement runs, and the caller does not count the item.
    if (ItemRow::textOf(guid).isEmpty())
        return false;
    const QVariant& link = values.link;
    const QVariant& audio = values.audio;
    const QVariant& video = values.video;
    const QVariant& audioSize = values.audioSize;
    const QVariant& videoSize = values.videoSize;
    bool inserted = false;
    if (m_insert) {
        auto& s = *m_insert;
        try {
            SqlValue::bindText(s, 1, QStringLiteral("0"), &m_insertTexts[1]);
            SqlValue::bind(s, 2, publisher, &m_insertTexts[2]);
            SqlValue::bind(s, 3, channel, &m_insertTexts[3]);
            SqlValue::bind(s, 4, guid, &m_insertTexts[4]);
            SqlValue::bind(s, 5, values.pubDate, &m_insertTexts[5]);
            SqlValue::bind(s, 6, values.title, &m_insertTexts[6]);
            // Only Favorite puts the item's link in the insert; the other variants rely on the
            // link update below.
            if (variant == Variant::Favorite)
                SqlValue::bind(s, 7, link, &m_insertTexts[7]);
            else
                SqlValue::bindText(s, 7, QStringLiteral(""), &m_insertTexts[7]);
            SqlValue::bind(s, 8, audio, &m_insertTexts[8]);
            SqlValue::bind(s, 9, video, &m_insertTexts[9]);
            SqlValue::bind(s, 10, values.image, &m_insertTexts[10]);
            SqlValue::bind(s, 11, orZero(values.imageSize), &m_insertTexts[11]);
            SqlValue::bind(s, 12, orZero(audioSize), &m_insertTexts[12]);
            SqlValue::bind(s, 13, orZero(values.audioLength), &m_insertTexts[13]);
            SqlValue::bind(s, 14, orZero(videoSize), &m_insertTexts[14]);
            // Counts as inserted only when exactly one row changed; an ignored clash changes 0.
            inserted = SqlValue::execute(s) && m_db.getChanges() == 1;
        } catch (const SQLite::Exception&) {
            m_insert->tryReset(); // a value SQLite refused to bind: the item is skipped
        }
    }
    // Favorite stops after the insert, so an already stored row keeps all its fields.
    if (variant == Variant::Favorite)
        return true;

    int linkedRows = -1; // rows of this guid, when the link update counted them
    // The link update touches every row of the guid, so its change count is the guid's row count;
    // -1 means skipped or failed.
    if (isLongEnough(link))
        linkedRows = runUpdate(m_updateLink.get(), link, guid);
    // The remaining updates write what the insert has just written. When the
    // new row is the only one of its guid they would change nothing, so the
    // first fill of a channel skips them.
    if (inserted && linkedRows == 1)
        return true;
    // Sizes are written whenever present, even 0; addresses only when long enough, so a short one
    // never overwrites a stored address.
    if (audioSize.isValid())
        runUpdate(m_updateAudioSize.get(), audioSize, guid);
    if (videoSize.isValid())
        runUpdate(m_updateVideoSize.get(), videoSize, guid);
    if (isLongEnough(audio))
        runUpdate(m_updateAudio.get(), audio, guid);
    if (isLongEnough(video))
        runUpdate(m_updateVideo.get(), video, guid);
    return true;
}

bool ItemUpsert::store(const ItemRow& row, Variant variant) {
    // Null texts become invalid QVariants, taking the same path as keys missing from a server
    // item.
    return store(row.toMap(), variant,
                 row.publisher.isNull() ? QVariant() : QVariant(row.publisher),
                 row.channel.isNull() ? QVariant() : QVariant(row.channel));
}

int ItemUpsert::runUpdate(SQLite::Statement* statement, const QVariant& value,
                          const QVariant& guid) {
    if (!statement)
        return -1;
    try {
        SqlValue::bind(*statement, 1, value, &m_updateTexts[0]);
        SqlValue::bind(*statement, 2, guid, &m_updateTexts[1]);
        // getChanges reads the connection's latest count, so it is taken right after this execute.
        if (SqlValue::execute(*statement))
            return m_db.getChanges();
    } catch (const SQLite::Exception&) {
        statement->tryReset();
    }
    return -1;
}

int ItemUpsert::storeChannelItems(SQLite::Database& db, const QVariantList& items,
                                  const QVariant& publisherId, const QString& channelId,
                                  int maxItems) {
    SqlSavepoint savepoint(db, "channel_items");
    ItemUpsert upsert(db);
    int stored = 0;
    // Clamps to 0..size: a negative maxItems stores nothing, and a limit above the reply takes all
    // of it.
    const qsizetype count = qMin<qsizetype>(items.size(), qMax(0, maxItems));
    for (qsizetype i = 0; i < count; ++i) {
        if (items[i].typeId() != QMetaType::QVariantMap)
            continue;
        if (upsert.store(items[i].toMap(), Variant::ChannelRefresh, publisherId, channelId))
            ++stored;
    }
    savepoint.commit();
    return stored;
}

QStringList ItemUpsert::storeHomeItems(SQLite::Database& db, const QVariantList& items) {
    SqlSavepoint savepoint(db, "home_items");
    ItemUpsert upsert(db);
    QStringList channels;
    QSet<QString> seen;
    for (const QVariant& element : items) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap item = element.toMap();
        // Publisher and channel come from the item itself; a non-scalar value is passed as
        // invalid.
        const QVariant channel = scalarOrNull(item, QStringLiteral("channel"));
        if (!upsert.store(item, Variant::HomeRefresh,
                          scalarOrNull(item, QStringLiteral("publisher")), channel))
            continue;
        const QString text = ItemRow::textOf(channel);
        // Only stored items with channel text contribute, each channel once: items of channels B,
        // A, B give [B, A].
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            channels << text;
        }
    }
    savepoint.commit();
    return channels;
}

void ItemUpsert::storeArticle(SQLite::Database& db, const ItemRow& row) {
    ItemUpsert(db).store(row, Variant::ArticleOpen);
}

bool ItemUpsert::setFavorite(SQLite::Database& db, ItemRow& row, bool favorite) {
    if (row.guid.isEmpty())
        return false;
    SqlSavepoint savepoint(db, "favorite");
    // Without an open savepoint nothing is written and `row` stays as it was.
    if (!savepoint.isOpen())
        return false;
    // Stores the row first, so the mark below has a row of the guid to land on.
    ItemUpsert(db).store(row, Variant::Favorite);
    const QString mark = favorite ? QStringLiteral("1") : QStringLiteral("0");
    auto update = prepare(db, "update Items set isFavorite=? where guid=?");
    if (!update)
        return false;
    SqlValue::bindText(*update, 1, mark);
    SqlValue::bindText(*update, 2, row.guid);
    // A refused mark rolls the stored row back with it.
    if (!SqlValue::execute(*update) || !savepoint.commit())
        return false;
    // Set only after the commit succeeded, so a false answer leaves `row` unchanged.
    row.isFavorite = mark;
    return true;
}
