#pragma once

#include <QByteArray>
#include <QString>

namespace TestFiles {

// Writes `bytes` to `path`, making its folder first; false when it cannot.
bool write(const QString& path, const QByteArray& bytes);
// Writes `script` (a shell script, "#!/bin/sh" first) to `path` as write()
// does, and lets its owner run it: a stand-in for a program the code starts.
bool writeProgram(const QString& path, const QByteArray& script);
// The text (UTF-8) of the file at `path`; empty when it cannot be read.
QString readText(const QString& path);

} // namespace TestFiles
