#pragma once

#include "core/dictionary/ArchiveUnpacker.h"

#include <functional>

// Where ArchiveUnpacker::unpack is found. It needs libzip (and with it
// libcrypto), which the home screen never uses: the executable loads it with
// its media module at the first install, the tests link it in.
namespace ArchiveUnpacking {

using Unpack = ArchiveUnpacker::Result (*)(const QString& zipPath, const QString& password,
                                           const QString& targetFolder,
                                           const ArchiveUnpacker::NameFilter& accept,
                                           const ArchiveUnpacker::Limits& limits,
                                           const ArchiveUnpacker::FileCheck& check);

// How the unpacker is reached (may load a module); set before the first install.
void setSource(std::function<Unpack()> source);
// The unpacker, to be called on any thread; asked on the main thread. Without a
// source every archive fails to open, with a warning.
Unpack unpacker();

} // namespace ArchiveUnpacking
