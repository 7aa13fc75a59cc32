/*
 * Merges a channel list answer into Channels inside one savepoint, in two steps. New channels are
 * inserted first, and then the publisher's channels missing from the answer are marked deleted.
 * Either step may fail on its own without stopping the other.
 */
#include "core/library/ChannelMerge.h"

#include "core/library/LibraryResult.h"
#include "core/library/ReplyElements.h"
#include "core/library/SqlValue.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

QVariant orEmpty(const QVariant& value) {
    // A missing link or description is stored as an empty string rather than as an invalid value.
    return value.isValid() ? value : QVariant(QStringLiteral(""));
}

} // namespace

ChannelMerge::Result ChannelMerge::merge(SQLite::Database& db, const QVariantList& answer) {
    Result result;
    SqlSavepoint savepoint(db, "channel_merge");
    // Without the insert (the table is not as expected) nothing is added,
    // but the missing channels are still marked.
    std::unique_ptr<SQLite::Statement> insert =
        Library::attempt("preparing the channel insert", [&] {
            return std::make_unique<SQLite::Statement>(
                db, "insert or IGNORE into `Channels` VALUES (?,?,?,?,?,?,?,0,0,0);");
        });
    for (const ReplyElements::Element& element : ReplyElements::withIds(answer)) {
        if (insert) {
            try {
                insert->bind(1, static_cast<int64_t>(element.id));
                SqlValue::bind(*insert, 2, element.scalar("publisher"));
                SqlValue::bind(*insert, 3, element.scalar("title"));
                SqlValue::bind(*insert, 4, orEmpty(element.scalar("link")));
                SqlValue::bind(*insert, 5, orEmpty(element.scalar("description")));
                SqlValue::bind(*insert, 6, element.scalar("pubDate"));
                SqlValue::bind(*insert, 7, element.scalar("image"));
                SqlValue::execute(*insert);
            } catch (const SQLite::Exception&) {
                // The reset lets the statement be reused for the next element; this element's id
                // is still recorded below.
                insert->tryReset(); // a value SQLite refused to bind: the element is skipped
            }
        }
        // The id counts as listed even when its insert failed or could not be prepared, so that
        // channel is not marked missing.
        result.ids << element.id;
        if (!result.publisher.isValid())
            result.publisher = element.scalar("publisher");
    }
    // Publisher P with answer ids 3 and 5 marks every other channel of P deleted. Without any id
    // or publisher nothing is marked.
    if (!result.ids.isEmpty() && result.publisher.isValid()) {
        result.markedMissing = Library::attempt("marking the missing channels", [&] {
            SQLite::Statement mark(db, "update Channels set deleted = 1 where publisher = ? and id "
                                       "not in (select value from json_each(?));");
            SqlValue::bind(mark, 1, result.publisher);
            SqlValue::bindText(mark, 2, ReplyElements::idList(result.ids));
            return SqlValue::execute(mark);
        });
    }
    // The commit happens even when preparing or marking failed, so the inserts already made are
    // kept.
    savepoint.commit();
    return result;
}
