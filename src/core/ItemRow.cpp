/*
 * Converts one article row between a SQLite statement, a variant map and its string fields. Every
 * conversion walks the single key-to-member table kFields, so adding a column means one entry
 * there and one member in ItemRow. A null QString means "absent" throughout: fromMap leaves
 * missing or unsupported values null, toMap omits null fields, and fromStatement never produces a
 * null.
 */
#include "core/ItemRow.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <cmath>

namespace {

using Field = QString ItemRow::*;

struct KeyField {
    const char* key;
    Field field;
};

// The order of this table is the order keys() reports and the order every conversion walks.
constexpr KeyField kFields[] = {
    {"id", &ItemRow::id},
    {"publisher", &ItemRow::publisher},
    {"channel", &ItemRow::channel},
    {"guid", &ItemRow::guid},
    {"pubDate", &ItemRow::pubDate},
    {"title", &ItemRow::title},
    {"link", &ItemRow::link},
    {"audio", &ItemRow::audio},
    {"video", &ItemRow::video},
    {"image", &ItemRow::image},
    {"imageSize", &ItemRow::imageSize},
    {"audioSize", &ItemRow::audioSize},
    {"audioLength", &ItemRow::audioLength},
    {"videoSize", &ItemRow::videoSize},
    {"mediaCached", &ItemRow::mediaCached},
    {"isRead", &ItemRow::isRead},
    {"isFavorite", &ItemRow::isFavorite},
    {"shared", &ItemRow::shared},
};

// Linear search over the 18 entries; an unknown key gives nullptr, so value() answers a null
// QString and setValue() does nothing.
Field fieldOf(const QString& key) {
    for (const auto& kf : kFields) {
        if (key == QLatin1String(kf.key))
            return kf.field;
    }
    return nullptr;
}

// Booleans, lists, maps and invalid variants fall to the default branch and come back as null
// text, so fromMap leaves that field absent.
QString scalarText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // JSON numbers arrive as doubles; whole ones must read as integers.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    default:
        return QString();
    }
}

} // namespace

QString ItemRow::textOf(const QVariant& value) {
    return scalarText(value);
}

const QStringList& ItemRow::keys() {
    static const QStringList list = [] {
        QStringList l;
        for (const auto& kf : kFields)
            l << QString::fromLatin1(kf.key);
        return l;
    }();
    return list;
}

ItemRow ItemRow::fromStatement(SQLite::Statement& statement) {
    ItemRow row;
    for (const auto& kf : kFields) {
        // getColumn looks the column up by name, so the statement may list its columns in any
        // order.
        const QString text = QString::fromStdString(statement.getColumn(kf.key).getString());
        // Stored rows carry every field, a SQL null one as empty text.
        row.*kf.field = text.isNull() ? QString(QLatin1String("")) : text;
    }
    return row;
}

ItemRow ItemRow::fromMap(const QVariantMap& map) {
    ItemRow row;
    for (const auto& kf : kFields) {
        const auto it = map.constFind(QString::fromLatin1(kf.key));
        // A key missing from the map leaves its field null, unlike fromStatement.
        if (it != map.constEnd())
            row.*kf.field = scalarText(*it);
    }
    return row;
}

QVariantMap ItemRow::toMap() const {
    QVariantMap map;
    for (const auto& kf : kFields) {
        // Empty text is kept here; only null fields are omitted.
        if (!(this->*kf.field).isNull())
            map.insert(QString::fromLatin1(kf.key), this->*kf.field);
    }
    return map;
}

QString ItemRow::value(const QString& key) const {
    const Field f = fieldOf(key);
    return f ? this->*f : QString();
}

void ItemRow::setValue(const QString& key, const QString& value) {
    if (const Field f = fieldOf(key))
        this->*f = value;
}
