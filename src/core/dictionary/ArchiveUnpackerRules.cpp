/*
 * Holds the parts of ArchiveUnpacker that need no libzip: the flat-name test, the filters for
 * dictionary and sound archives, and the text for each result.
 */
#include "core/dictionary/ArchiveUnpacker.h"

#include "core/CacheFiles.h"

// What the unpacker takes and how its results read: these need no libzip,
// so they stay with the code that start-up maps (ArchiveUnpacking.h).

bool ArchiveUnpacker::isFlatName(const QString& name) {
    // Refuses any name containing "..", even inside a longer name such as "a..b", on top of
    // whatever CacheFiles::isSafeName refuses.
    return CacheFiles::isSafeName(name) && !name.contains("..");
}

ArchiveUnpacker::NameFilter ArchiveUnpacker::dictionaryEntry(const QString& language) {
    // The expected name is built once, when the filter is made. For "zh-hans" only
    // "zh-hans.sqlite" is taken, and any other name is skipped rather than refused, so an extra
    // file does not fail the unpack.
    return [expected = language + ".sqlite"](const QString& name) {
        return name == expected ? EntryRule::Take : EntryRule::Skip;
    };
}

ArchiveUnpacker::NameFilter ArchiveUnpacker::soundEntry() {
    return [](const QString& name) {
        // The match is case-sensitive, so "a.MP3" is refused. The length test refuses the bare
        // name ".mp3".
        if (!name.endsWith(".mp3") || name.size() <= 4)
            return EntryRule::Refuse;
        // Control and format characters, such as invisible direction marks, refuse the whole
        // archive.
        for (const QChar c : name)
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                return EntryRule::Refuse;
        return EntryRule::Take;
    };
}

const char* ArchiveUnpacker::describe(Result result) {
    switch (result) {
    case Result::Unpacked:
        return "unpacked";
    case Result::NotOpened:
        return "not a readable zip archive";
    case Result::WrongPassword:
        return "wrong password";
    case Result::RefusedEntry:
        return "refused entry";
    case Result::MissingEntry:
        return "nothing to take";
    case Result::BadContent:
        return "refused content";
    case Result::TooLarge:
        return "too large";
    case Result::ReadFailed:
        return "damaged entry";
    case Result::WriteFailed:
        return "cannot write";
    }
    // Reached only for a value outside the enum.
    return "unknown";
}
