#pragma once

#include <QString>

namespace SafePath {

// The canonical path of the regular file `relative` (a "/"-separated path as
// received from a client) inside `root`, or an empty text when it does not
// exist or would leave `root`: ".." and "." segments, hidden names,
// backslashes, NUL and links that point outside are all refused.
QString resolve(const QString& root, const QString& relative);

} // namespace SafePath
