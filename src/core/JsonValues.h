#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Reading outside JSON without trusting its types: a value of the wrong type
// counts as absent, and JSON null is dropped on parsing so that it can never
// be stored.
class JsonValues {
public:
    // The object or array of a JSON text, or nothing when it does not parse.
    static std::optional<QVariant> parse(const QByteArray& json);
    // A text value; null QString when absent or not text.
    static QString text(const QVariantMap& map, const QString& key);
    // The integer value of a number or of a text's leading integer (0 when the
    // text has none), saturated to 64 bits; nothing for other types.
    static std::optional<qint64> integer(const QVariant& value);
    // A number or a text, as received; invalid for other types.
    static QVariant numberOrText(const QVariant& value);
    // true for the text "true" or a JSON true.
    static bool isTrue(const QVariant& value);
};
