/*
 * Turns a server's list reply into the elements the library stores: withIds keeps each map whose
 * "id" idOf accepts, idOf reads a whole number from an integer, a double or a digit text, and
 * idList writes chosen ids back as a JSON array text. Ids leave here only as numbers.
 */
#include "core/library/ReplyElements.h"

#include "core/library/SqlValue.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

QVariant ReplyElements::Element::scalar(const char* key) const {
    const QVariant value = fields.value(QLatin1String(key));
    return SqlValue::isScalar(value) ? value : QVariant();
}

QList<ReplyElements::Element> ReplyElements::withIds(const QVariantList& reply) {
    QList<Element> elements;
    for (const QVariant& value : reply) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        Element element;
        element.fields = value.toMap();
        const auto id = idOf(element.fields.value(QStringLiteral("id")));
        if (!id)
            continue;
        element.id = *id;
        elements << element;
    }
    return elements;
}

std::optional<qint64> ReplyElements::idOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // An unsigned value above the largest qint64 would turn negative, so it is refused.
        if (value.toULongLong() > quint64(INT64_MAX))
            return std::nullopt;
        return qint64(value.toULongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Below 9.0e15 every whole double is exact (2^53 is about 9.007e15), so 42.0 gives 42
        // while 42.5, NaN or 1e16 give nothing.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        // Eighteen digits stay under the nineteen-digit qint64 limit, so toLongLong cannot
        // overflow; a sign, a space or an empty text fails the match.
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

QString ReplyElements::idList(const QList<qint64>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts << QString::number(id);
    return "[" + texts.join(',') + "]";
}
