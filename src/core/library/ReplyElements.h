#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The objects of a server's list reply that the library stores. Each must
// carry a whole-number "id", which is bound as a number and never pasted into
// SQL; anything else in the list is skipped.
class ReplyElements {
public:
    struct Element {
        qint64 id = 0;
        QVariantMap fields;
        // The value under `key` when it is a text or a number, else null.
        QVariant scalar(const char* key) const;
    };

    // The objects of `reply` with a valid id, in reply order.
    static QList<Element> withIds(const QVariantList& reply);
    // An id of a reply: a whole number, or a text of up to 18 decimal digits.
    static std::optional<qint64> idOf(const QVariant& value);
    // `ids` as the JSON array text that "json_each(?)" takes.
    static QString idList(const QList<qint64>& ids);
};
