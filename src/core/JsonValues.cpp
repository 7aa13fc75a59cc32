#include "core/JsonValues.h"

#include <QJsonDocument>
#include <QVariantList>
#include <cmath>
#include <limits>

namespace {

bool isNull(const QVariant& v) {
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

QVariant withoutNulls(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QVariantMap) {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            if (!isNull(it.value()))
                out.insert(it.key(), withoutNulls(it.value()));
        return out;
    }
    if (v.metaType().id() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& e : v.toList())
            if (!isNull(e))
                out.append(withoutNulls(e));
        return out;
    }
    return v;
}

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
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return std::nullopt;
    return withoutNulls(doc.toVariant());
}

QString JsonValues::text(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

std::optional<qint64> JsonValues::integer(const QVariant& value) {
    if (isNumber(value)) {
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
    return value.metaType().id() == QMetaType::QString && value.toString() == "true";
}
