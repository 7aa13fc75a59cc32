#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Unpacks the password-protected zip archives of the content server (the
// classic zip encryption) into a folder.
//
// An archive is checked whole before anything is written: every entry must
// be a plain file (an entry without file-type bits counts as one; links,
// folders, devices and FIFOs do not) with a flat name (never absolute, never
// with "..", "/" or "\\"), which the caller takes, skips or refuses, and the
// unpacked sizes must stay under the caps, counted from the bytes actually
// read, not from what the archive claims (skipped entries count with their
// declared size). Skipped entries are logged and never read. The entries
// taken go to a temporary folder beside the target folder, are checked there
// by the caller's file check, and are renamed into place only once all of
// them were read and checked, so a failed unpack leaves the target folder as
// it was; files of the target folder that the archive does not hold are kept.
//
// Any thread; the unpacker holds nothing between calls.
class ArchiveUnpacker {
public:
    enum class Result {
        Unpacked,
        NotOpened,     // missing, truncated or not a zip archive
        WrongPassword, // or no password where one is needed
        RefusedEntry,  // a name that is refused, or a link
        MissingEntry,  // nothing in it to take
        BadContent,    // a file taken failed the caller's check
        TooLarge,      // over a size cap
        ReadFailed,    // a damaged entry (bad checksum, short data)
        WriteFailed,   // the target folder cannot take the files
    };

    struct Limits {
        qint64 maxEntryBytes = 256ll << 20;
        qint64 maxTotalBytes = 1024ll << 20;
        int maxEntries = 100000;
    };

    enum class EntryRule { Take, Skip, Refuse };
    // Decides on an entry by its name; called with names already free of
    // "/", "\\", "..", NUL and a leading ".".
    using NameFilter = std::function<EntryRule(const QString& name)>;
    // Looks at a file taken, unpacked at `stagedPath` under its entry's name;
    // answers why it must not be put in place, or nothing when it may.
    using FileCheck = std::function<QString(const QString& name, const QString& stagedPath)>;

    static Result unpack(const QString& zipPath, const QString& password,
                         const QString& targetFolder, const NameFilter& accept,
                         const Limits& limits, const FileCheck& check = {});
    static Result unpack(const QString& zipPath, const QString& password,
                         const QString& targetFolder, const NameFilter& accept,
                         const FileCheck& check = {}) {
        return unpack(zipPath, password, targetFolder, accept, Limits(), check);
    }

    // A flat file name that cannot leave its folder.
    static bool isFlatName(const QString& name);
    // From the dictionary archive of `language` only "<language>.sqlite" is
    // taken; other files (a readme, say) are skipped.
    static NameFilter dictionaryEntry(const QString& language);
    // The sound archive holds flat "*.mp3" files only.
    static NameFilter soundEntry();

    static const char* describe(Result result);
};
