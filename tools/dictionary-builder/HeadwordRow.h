#pragma once

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// One row of a dictionary being made: its pronunciation and its senses, one
// line each in the table (joined by backslash and "n").
struct HeadwordRow {
    QString phonetic;
    QStringList translations;
    QStringList partsOfSpeech; // FreeDict's short forms: "n.", "v.", "adj."
};
// By lower-cased word, so rows come out sorted.
using HeadwordRows = QMap<QString, HeadwordRow>;

// A line's part-of-speech label ("n." of "n. 学校, 学園"); empty for a line
// without one.
inline QString labelOf(const QString& line) {
    static const QRegularExpression label("^([a-z]+\\.) ");
    return label.match(line).captured(1);
}
