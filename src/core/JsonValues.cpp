/*
 * Parses JSON replies into QVariant trees that never contain null and reads single values out of
 * them with strict type checks. parse builds one NullFreeVariant per reply, which converts the
 * document in a single recursive pass. During that pass it applies the Limits: list entries beyond
 * maxListItems are never converted, and strings are cut to maxTextLength. The remaining functions
 * read values from the result: text and numberOrText reject wrong types, and integer accepts
 * numbers or a leading integer in a string, saturating to qint64.
 */
#include "core/JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVariantList>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Both JSON null and an undefined value count as null, so neither reaches the result.
bool isNull(const QJsonValue& v) {
    return v.isNull() || v.isUndefined();
}

// A parsed reply as QJsonValue::toVariant() gives it, with the nulls of
// objects and arrays dropped on the way: one pass, no second copy of the
// reply. The keys that repeat from object to object (every item of a list
// has the same ones) share one text.
class NullFreeVariant {
public:
    explicit NullFreeVariant(qsizetype maxTextLength) : m_maxTextLength(maxTextLength) {}

    // Booleans and numbers go through toVariant; only strings are subject to the length cut.
    QVariant of(const QJsonValue& v) {
        switch (v.type()) {
        case QJsonValue::Object:
            return of(v.toObject());
        case QJsonValue::Array:
            return of(v.toArray());
        case QJsonValue::String:
            return cut(v.toString());
        default:
            return v.toVariant();
        }
    }

    // The reply itself: its list (or its "items" list) keeps `maxItems`.
    QVariant ofReply(const QJsonDocument& doc, qsizetype maxItems) {
        if (doc.isArray())
            return of(doc.array(), maxItems);
        QJsonObject object = doc.object();
        const QJsonValue items = object.value(QLatin1String("items"));
        // An object without an over-long "items" array, or a call with no list limit, converts as
        // a whole.
        if (!items.isArray() || maxItems < 0 || items.toArray().size() <= maxItems)
            return of(object);
        // "items" is removed before the object is converted, so its dropped entries are never
        // turned into variants. With maxItems 2 and five items, the object converts without them
        // and a two-entry list is inserted afterwards.
        object.remove(QLatin1String("items"));
        QVariantMap map = of(object);
        map.insert(sharedKey(QStringLiteral("items")), of(items.toArray(), maxItems));
        return map;
    }

    QVariantMap of(const QJsonObject& object) {
        // The values are collected in a std::map and handed to QVariantMap at the end, which
        // avoids inserting into the map one key at a time.
        std::map<QString, QVariant> out;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QJsonValue value = it.value();
            if (isNull(value))
                continue;
            // The object's keys come sorted, so each one usually goes at the end.
            out.insert_or_assign(out.end(), sharedKey(it.key()), of(value));
        }
        return QVariantMap(std::move(out));
    }

    QVariantList of(const QJsonArray& array, qsizetype maxItems = -1) {
        QVariantList out;
        // keep counts values appended, and nulls are skipped without counting. With maxItems 3,
        // [1, null, 2, 3, 4] gives [1, 2, 3], and [1, null, 2] gives [1, 2].
        const qsizetype keep = maxItems < 0 ? array.size() : std::min(array.size(), maxItems);
        out.reserve(keep);
        for (const QJsonValue value : array) {
            if (out.size() >= keep)
                break;
            if (!isNull(value))
                out.append(of(value));
        }
        return out;
    }

private:
    QString cut(QString text) const {
        if (m_maxTextLength < 0 || text.size() <= m_maxTextLength)
            return text;
        qsizetype end = m_maxTextLength;
        // With a limit of 3, "ab" followed by a surrogate pair has a high surrogate at index 2, so
        // end drops to 2 and "ab" is kept rather than half a character.
        if (end > 0 && text.at(end - 1).isHighSurrogate())
            --end;
        text.truncate(end);
        return text;
    }

    // Returns the copy held in the set, so equal keys across thousands of objects share one
    // implicitly shared string buffer.
    QString sharedKey(const QString& key) {
        auto it = m_keys.constFind(key);
        if (it == m_keys.constEnd())
            it = m_keys.insert(key);
        return *it;
    }

    qsizetype m_maxTextLength;
    QSet<QString> m_keys;
};

bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// NaN becomes 0; values at or beyond either qint64 bound clamp to that bound, and all others
// truncate toward zero, so 3.9 gives 3 and -3.9 gives -3.
qint64 saturate(long double d) {
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<long double>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (d <= static_cast<long double>(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

} // namespace

std::optional<QVariant> JsonValues::parse(const QByteArray& json) {
    return parse(json, Limits());
}

std::optional<QVariant> JsonValues::parse(const QByteArray& json, const Limits& limits) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // An empty or non-JSON input yields a null document even when no parse error is reported; both
    // cases give nothing.
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return std::nullopt;
    return NullFreeVariant(limits.maxTextLength).ofReply(doc, limits.maxListItems);
}

QString JsonValues::text(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

std::optional<qint64> JsonValues::integer(const QVariant& value) {
    if (isNumber(value)) {
        // Int and LongLong are returned exactly; other numeric types go through double and
        // saturate.
        if (value.metaType().id() == QMetaType::LongLong || value.metaType().id() == QMetaType::Int)
            return value.toLongLong();
        return saturate(value.toDouble());
    }
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    // The leading integer: optional blanks, an optional sign, then digits.
    const QString s = value.toString().trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long double n = 0;
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i)
        n = n * 10 + (s[i].unicode() - '0');
    return saturate(negative ? -n : n);
}

QVariant JsonValues::numberOrText(const QVariant& value) {
    if (isNumber(value) || value.metaType().id() == QMetaType::QString)
        return value;
    return {};
}

bool JsonValues::isTrue(const QVariant& value) {
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    // The comparison is case-sensitive, so "True" and "1" are false.
    return value.metaType().id() == QMetaType::QString && value.toString() == "true";
}
