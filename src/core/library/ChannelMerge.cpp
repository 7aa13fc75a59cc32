#include "core/library/ChannelMerge.h"

#include "core/library/LibraryResult.h"
#include "core/library/SqlValue.h"

#include <QRegularExpression>
#include <QStringList>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <cmath>

namespace {

QVariant scalarOrNull(const QVariantMap& element, const char* key) {
    const QVariant value = element.value(QLatin1String(key));
    return SqlValue::isScalar(value) ? value : QVariant();
}

QVariant scalarOrEmpty(const QVariantMap& element, const char* key) {
    const QVariant value = scalarOrNull(element, key);
    return value.isValid() ? value : QVariant(QStringLiteral(""));
}

} // namespace

std::optional<qint64> ChannelMerge::validId(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(INT64_MAX))
            return std::nullopt;
        return qint64(value.toULongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        const QString text = value.toString();
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        return text.toLongLong();
    }
    default:
        return std::nullopt;
    }
}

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
    QStringList idList;
    for (const QVariant& value : answer) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap element = value.toMap();
        const auto id = validId(element.value(QStringLiteral("id")));
        if (!id)
            continue;
        if (insert) {
            try {
                insert->bind(1, static_cast<int64_t>(*id));
                SqlValue::bind(*insert, 2, scalarOrNull(element, "publisher"));
                SqlValue::bind(*insert, 3, scalarOrNull(element, "title"));
                SqlValue::bind(*insert, 4, scalarOrEmpty(element, "link"));
                SqlValue::bind(*insert, 5, scalarOrEmpty(element, "description"));
                SqlValue::bind(*insert, 6, scalarOrNull(element, "pubDate"));
                SqlValue::bind(*insert, 7, scalarOrNull(element, "image"));
                SqlValue::execute(*insert);
            } catch (const SQLite::Exception&) {
                insert->tryReset(); // a value SQLite refused to bind: the element is skipped
            }
        }
        result.ids << *id;
        idList << QString::number(*id);
        if (!result.publisher.isValid())
            result.publisher = scalarOrNull(element, "publisher");
    }
    if (!result.ids.isEmpty() && result.publisher.isValid()) {
        result.markedMissing = Library::attempt("marking the missing channels", [&] {
            SQLite::Statement mark(db, "update Channels set deleted = 1 where publisher = ? and id "
                                       "not in (select value from json_each(?));");
            SqlValue::bind(mark, 1, result.publisher);
            SqlValue::bindText(mark, 2, "[" + idList.join(',') + "]");
            return SqlValue::execute(mark);
        });
    }
    savepoint.commit();
    return result;
}
