/*
 * Unpacks a zip archive in three passes. listEntries checks the count, names, kinds and declared
 * sizes of all entries and collects the ones the filter takes. extract then streams each of them
 * into a staging folder beside the target, counting the bytes actually read against the caps.
 * Finally unpack runs the caller's check on every staged file and renames the files into the
 * target. Any failure returns at once. The QTemporaryDir removes the staging folder when it leaves
 * scope, and the unique_ptr deleters close the archive and any open entry.
 */
#include "core/dictionary/ArchiveUnpacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

Q_LOGGING_CATEGORY(archiveLog, "quillory.archive", QtInfoMsg)

namespace {

// zip_discard closes the archive without writing anything back, which matches an archive opened
// with ZIP_RDONLY.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

using Result = ArchiveUnpacker::Result;

// On Unix the file type sits in the upper 16 bits of the external attributes. For example,
// 0x81A40000 shifted gives 0100644, whose S_IFMT part is S_IFREG and passes, while a symlink's
// S_IFLNK fails. Entries written on other systems carry no Unix type and pass.
bool isPlainFile(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false; // unreadable attributes are not trusted
    if (system != ZIP_OPSYS_UNIX)
        return true;
    // Several zip writers (Python's zipfile among them) leave the type bits
    // empty for plain files.
    const mode_t type = mode_t(attributes >> 16) & S_IFMT;
    return type == 0 || type == S_IFREG;
}

// Reads the archive's last error after an entry failed to open. A missing or wrong password
// becomes WrongPassword, and any other error becomes ReadFailed.
Result openFailure(zip_t* archive) {
    const int code = zip_error_code_zip(zip_get_error(archive));
    return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD ? Result::WrongPassword
                                                                 : Result::ReadFailed;
}

// The index is how extract opens the entry, and the name is both its staged and its final file
// name.
struct Entry {
    zip_uint64_t index;
    QString name;
};

// Checks every entry's name and kind before anything is read.
Result listEntries(zip_t* archive, const ArchiveUnpacker::NameFilter& accept,
                   const ArchiveUnpacker::Limits& limits, std::vector<Entry>& entries) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return Result::NotOpened;
    if (count > limits.maxEntries)
        return Result::TooLarge;
    // Sums the declared sizes of every entry, skipped ones included, so a skipped entry still
    // counts toward maxTotalBytes.
    qint64 declared = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return Result::NotOpened;
        const QString name = QString::fromUtf8(stat.name);
        if (!ArchiveUnpacker::isFlatName(name) || !isPlainFile(archive, i))
            return Result::RefusedEntry;
        const ArchiveUnpacker::EntryRule rule = accept(name);
        if (rule == ArchiveUnpacker::EntryRule::Refuse)
            return Result::RefusedEntry;
        // An entry without a declared size passes here; extract still counts its real bytes.
        if (stat.valid & ZIP_STAT_SIZE) {
            declared += qint64(stat.size);
            if (qint64(stat.size) > limits.maxEntryBytes || declared > limits.maxTotalBytes)
                return Result::TooLarge;
        }
        if (rule == ArchiveUnpacker::EntryRule::Skip) {
            qCInfo(archiveLog) << "skipped archive entry" << name;
            continue;
        }
        // Two entries with one name would stage to the same file, the second overwriting the
        // first, so a repeat is refused. Skipped entries never reach this list, so a repeated
        // skipped name passes.
        for (const Entry& earlier : entries)
            if (earlier.name == name)
                return Result::RefusedEntry;
        entries.push_back({i, name});
    }
    // Unpacked here only means the list is ready. A filter that took nothing gives MissingEntry.
    return entries.empty() ? Result::MissingEntry : Result::Unpacked;
}

// total is owned by the caller and grows across all entries, so the total cap covers the whole
// archive. An empty password is passed as null, which opens an unencrypted entry and makes an
// encrypted one fail with ZIP_ER_NOPASSWD.
Result extract(zip_t* archive, const Entry& entry, const QString& password, const QString& path,
               const ArchiveUnpacker::Limits& limits, qint64& total) {
    const QByteArray secret = password.toUtf8();
    ZipFileHandle file(zip_fopen_index_encrypted(
        archive, entry.index, 0, password.isEmpty() ? nullptr : secret.constData()));
    if (!file)
        return openFailure(archive);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Result::WriteFailed;
    std::vector<char> buffer(64 * 1024);
    qint64 written = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), buffer.data(), buffer.size());
        if (read < 0)
            return Result::ReadFailed; // a bad checksum shows here, at the end
        if (read == 0)
            break;
        written += read;
        total += read;
        // Checked before the chunk is written, so the chunk that crosses a cap never reaches the
        // file. With maxEntryBytes at 256 MiB, a read that takes written to 256 MiB plus 1 byte
        // returns TooLarge.
        if (written > limits.maxEntryBytes || total > limits.maxTotalBytes)
            return Result::TooLarge;
        if (out.write(buffer.data(), read) != read)
            return Result::WriteFailed;
    }
    // The open QFile is closed when it leaves scope; a failed flush means buffered bytes did not
    // reach the file.
    return out.flush() ? Result::Unpacked : Result::WriteFailed;
}

} // namespace

// ZIP_CHECKCONS makes libzip check the archive's consistency on open, so a truncated archive fails
// here as NotOpened. The steps are strictly ordered: list, extract all, check all, create the
// target, rename.
ArchiveUnpacker::Result ArchiveUnpacker::unpack(const QString& zipPath, const QString& password,
                                                const QString& targetFolder,
                                                const NameFilter& accept, const Limits& limits,
                                                const FileCheck& check) {
    int error = 0;
    ZipHandle archive(
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive)
        return Result::NotOpened;
    std::vector<Entry> entries;
    if (const Result listed = listEntries(archive.get(), accept, limits, entries);
        listed != Result::Unpacked)
        return listed;

    // cleanPath drops a trailing slash, so the parent is right: "/data/Dictionary/" becomes
    // "/data/Dictionary", whose absolutePath is "/data".
    const QString target = QDir::cleanPath(targetFolder);
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        return Result::WriteFailed;
    // Beside the target, so that the renames stay on one file system.
    QTemporaryDir staging(parent + "/.unpack-XXXXXX");
    if (!staging.isValid())
        return Result::WriteFailed;
    qint64 total = 0;
    for (const Entry& entry : entries)
        if (const Result done = extract(archive.get(), entry, password,
                                        staging.filePath(entry.name), limits, total);
            done != Result::Unpacked)
            return done;
    // The check runs only after every entry was read, so it never sees a partly unpacked archive.
    if (check)
        for (const Entry& entry : entries)
            if (const QString problem = check(entry.name, staging.filePath(entry.name));
                !problem.isEmpty()) {
                qCWarning(archiveLog) << "archive entry" << entry.name << "refused:" << problem;
                return Result::BadContent;
            }

    // The target folder is created only after every check passed.
    if (!QDir().mkpath(target))
        return Result::WriteFailed;
    for (const Entry& entry : entries) {
        // rename() replaces a file of the same name in one step.
        const QByteArray from = QFile::encodeName(staging.filePath(entry.name));
        const QByteArray to = QFile::encodeName(target + "/" + entry.name);
        if (std::rename(from.constData(), to.constData()) != 0)
            return Result::WriteFailed;
    }
    return Result::Unpacked;
}
