/*
 * Keeps the unpacker's source in a function-local static and calls it on each request. An unset
 * source, or one answering null, falls back to none, which logs a warning and reports NotOpened
 * for every archive.
 */
#include "core/dictionary/ArchiveUnpacking.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(archiveUnpackingLog, "quillory.archive", QtInfoMsg)

namespace {

// Function-local, so the static is built on first use and cannot be read before it is initialized.
std::function<ArchiveUnpacking::Unpack()>& source() {
    static std::function<ArchiveUnpacking::Unpack()> theSource;
    return theSource;
}

ArchiveUnpacker::Result none(const QString&, const QString&, const QString&,
                             const ArchiveUnpacker::NameFilter&, const ArchiveUnpacker::Limits&,
                             const ArchiveUnpacker::FileCheck&) {
    qCWarning(archiveUnpackingLog) << "no archive unpacker";
    return ArchiveUnpacker::Result::NotOpened;
}

} // namespace

void ArchiveUnpacking::setSource(std::function<Unpack()> unpackerSource) {
    source() = std::move(unpackerSource);
}

ArchiveUnpacking::Unpack ArchiveUnpacking::unpacker() {
    // The source is called again on every request, so it decides each time how the unpacker is
    // reached.
    const Unpack unpack = source() ? source()() : nullptr;
    return unpack ? unpack : &none;
}
