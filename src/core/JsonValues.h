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
    // What one reply may bring, so that a hostile or broken server cannot
    // make the library hold (and the screens show) without bound.
    struct Limits {
        // Entries kept of a list reply (the top-level array, or the
        // top-level object's "items"); the rest is dropped. -1: all.
        qsizetype maxListItems = -1;
        // Texts are cut to this many UTF-16 units (never inside a
        // surrogate pair). -1: whole.
        qsizetype maxTextLength = -1;
    };

    // The object or array of a JSON text, or nothing when it does not parse.
    static std::optional<QVariant> parse(const QByteArray& json);
    static std::optional<QVariant> parse(const QByteArray& json, const Limits& limits);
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
