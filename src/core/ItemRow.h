#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace SQLite {
class Statement;
}

// One article item as the lists hand it on: the columns of an `Items` row,
// each as text. A null text marks a value the source did not have (a server
// item without `videoSize`, say); a stored row has every field.
struct ItemRow {
    QString id;
    QString publisher;
    QString channel;
    QString guid;
    QString pubDate;
    QString title;
    QString link;
    QString audio;
    QString video;
    QString image;
    QString imageSize;
    QString audioSize;
    QString audioLength;
    QString videoSize;
    QString mediaCached;
    QString isRead;
    QString isFavorite;
    QString shared;

    // The 18 keys, in column order.
    static const QStringList& keys();

    // The current row of a "select *" (or any statement naming these columns);
    // a SQL null gives empty text.
    static ItemRow fromStatement(SQLite::Statement& statement);
    // A server item or a dictionary of these keys: texts as they are, numbers
    // in decimal, any other type (or a missing key) left null.
    static ItemRow fromMap(const QVariantMap& map);
    // The fields that are not null, under their keys.
    QVariantMap toMap() const;
    // A text as it is, a number in decimal (a whole one without a fraction),
    // null for any other value.
    static QString textOf(const QVariant& value);

    QString value(const QString& key) const;
    void setValue(const QString& key, const QString& value);

    bool operator==(const ItemRow&) const = default;
};

using ItemRowList = QList<ItemRow>;
