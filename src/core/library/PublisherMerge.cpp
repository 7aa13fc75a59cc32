#include "core/library/PublisherMerge.h"

#include "core/library/ChannelMerge.h"
#include "core/library/LibraryResult.h"
#include "core/library/SqlValue.h"

#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <memory>

namespace {

QVariant scalarOrNull(const QVariantMap& element, const char* key) {
    const QVariant value = element.value(QLatin1String(key));
    return SqlValue::isScalar(value) ? value : QVariant();
}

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
    QStringList idList;
    for (const QVariant& value : answer.toList()) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap element = value.toMap();
        const auto id = ChannelMerge::validId(element.value(QStringLiteral("id")));
        if (!id)
            continue;
        const QVariant name = scalarOrNull(element, "name");
        const QVariant shortName = scalarOrNull(element, "shortName");
        const QVariant image = scalarOrNull(element, "image");
        run(insert.get(), {*id, name, shortName, image});
        if (shortName.isValid())
            run(update.get(), {name, shortName, image, *id});
        ids << *id;
        idList << QString::number(*id);
    }
    if (!ids.isEmpty()) {
        const auto remove =
            prepare(db, "delete from Publishers where id not in (select value from json_each(?));");
        run(remove.get(), {"[" + idList.join(',') + "]"});
    }
    savepoint.commit();
    return ids;
}
