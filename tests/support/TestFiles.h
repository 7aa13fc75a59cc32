#pragma once

#include <QByteArray>
#include <QString>

namespace TestFiles {

// Writes `bytes` to `path`, making its folder first; false when it cannot.
bool write(const QString& path, const QByteArray& bytes);

} // namespace TestFiles
