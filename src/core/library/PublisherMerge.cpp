/*
 * Merges a publisher-list answer inside one savepoint. Each element is inserted if new and updated
 * when it has a short name, and then publishers not listed are deleted. Statements are prepared
 * once and reused. One that fails to prepare becomes a null pointer that run skips, and a value
 * refused at bind or execute skips only that element.
 */
#include "core/library/PublisherMerge.h"

#include "core/library/LibraryResult.h"
#include "core/library/ReplyElements.h"
#include "core/library/SqlValue.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <memory>

namespace {

// A failed attempt carries a default, null unique_ptr, which the conversion out of LibraryResult
// hands back.
std::unique_ptr<SQLite::Statement> prepare(SQLite::Database& db, const char* sql) {
    // None when the table is not as expected: every use of it is skipped.
    return Library::attempt("preparing a publisher statement",
                            [&] { return std::make_unique<SQLite::Statement>(db, sql); });
}

void run(SQLite::Statement* statement, const QVariantList& values) {
    if (!statement)
        return;
    try {
        for (int i = 0; i < values.size(); ++i)
            SqlValue::bind(*statement, i + 1, values[i]);
        SqlValue::execute(*statement);
    } catch (const SQLite::Exception&) {
        statement->tryReset(); // a value SQLite refused to bind: the element is skipped
    }
}

} // namespace

QList<qint64> PublisherMerge::merge(SQLite::Database& db, const QVariant& answer) {
    QList<qint64> ids;
    if (answer.typeId() != QMetaType::QVariantList)
        return ids;
    SqlSavepoint savepoint(db, "publisher_merge");
    const auto insert = prepare(
        db, "insert or IGNORE into `Publishers` (id,name,shortName,image) VALUES (?,?,?,?);");
    const auto update = prepare(db, "update Publishers set name=?,shortName=?,image=? where id=?");
    for (const ReplyElements::Element& element : ReplyElements::withIds(answer.toList())) {
        const QVariant name = element.scalar("name");
        const QVariant shortName = element.scalar("shortName");
        const QVariant image = element.scalar("image");
        run(insert.get(), {element.id, name, shortName, image});
        if (shortName.isValid())
            run(update.get(), {name, shortName, image, element.id});
        ids << element.id;
    }
    // With no ids the not-in test would match every row, so the delete runs only when some id was
    // merged.
    if (!ids.isEmpty()) {
        const auto remove =
            prepare(db, "delete from Publishers where id not in (select value from json_each(?));");
        run(remove.get(), {ReplyElements::idList(ids)});
    }
    savepoint.commit();
    return ids;
}
