#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Unpacks the password-protected zip archives of the content server (the
// classic zip encryption) into a folder.
//
// An archive is checked whole before anything is written: every entry must
// be a plain file whose name the caller accepts (never absolute, never with
// "..", "/" or "\\", never a link), and the unpacked sizes must stay under
// the caps, counted from the bytes actually read, not from what the archive
// claims. The entries go to a temporary folder beside the target folder and
// are renamed into place only once all of them were read and checked, so a
// failed unpack leaves the target folder as it was; files of the target
// folder that the archive does not hold are kept.
//
// Any thread; the unpacker holds nothing between calls.
class ArchiveUnpacker {
public:
    enum class Result {
        Unpacked,
        NotOpened,     // missing, truncated or not a zip archive
        WrongPassword, // or no password where one is needed
        RefusedEntry,  // a name that is not accepted, or a link
        TooLarge,      // over a size cap
        ReadFailed,    // a damaged entry (bad checksum, short data)
        WriteFailed,   // the target folder cannot take the files
    };

    struct Limits {
        qint64 maxEntryBytes = 256ll << 20;
        qint64 maxTotalBytes = 1024ll << 20;
        int maxEntries = 100000;
    };

    // Accepts an entry name; called with names already free of "/", "\\",
    // "..", NUL and a leading ".".
    using NameFilter = std::function<bool(const QString& name)>;

    static Result unpack(const QString& zipPath, const QString& password,
                         const QString& targetFolder, const NameFilter& accept,
                         const Limits& limits);
    static Result unpack(const QString& zipPath, const QString& password,
                         const QString& targetFolder, const NameFilter& accept) {
        return unpack(zipPath, password, targetFolder, accept, Limits());
    }

    // A flat file name that cannot leave its folder.
    static bool isFlatName(const QString& name);
    // The dictionary archive of `language` holds "<language>.sqlite" only.
    static NameFilter dictionaryEntry(const QString& language);
    // The sound archive holds flat "*.mp3" files only.
    static NameFilter soundEntry();

    static const char* describe(Result result);
};
