#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// XML property lists as QVariant values: dict -> QVariantMap, array ->
// QVariantList, string -> QString, integer -> qint64, real -> double,
// true/false -> bool, data -> QByteArray, date -> QDateTime (UTC).
namespace Plist {

// Arrays and dictionaries nest at most this deep; a deeper file is not
// read at all (reading it would exhaust the stack), as if it were broken.
constexpr int kMaxDepth = 100;

std::optional<QVariant> fromXml(const QByteArray& xml);
QByteArray toXml(const QVariant& value);

// Reads a file; nullopt when it is missing or not a property list.
std::optional<QVariant> readFile(const QString& path);
// Writes through a temporary file and a rename, so a crash or a full disk
// never leaves a half-written file behind. False when nothing was replaced.
bool writeFile(const QString& path, const QVariant& value);

} // namespace Plist
