#include "DictionaryWords.h"

#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>

std::optional<DictionaryWords::Entry> DictionaryWords::find(const QString& path,
                                                            const QString& word) {
    if (word.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(
            db,
            "SELECT word, phonetic, translation FROM Word WHERE word = ? COLLATE NOCASE LIMIT 1");
        query.bind(1, word.toStdString());
        if (!query.executeStep())
            return std::nullopt;
        const auto text = [&query](int column) {
            return QString::fromStdString(query.getColumn(column).getString());
        };
        return Entry{text(0), text(1), text(2).replace("\\n", "\n")};
    } catch (const SQLite::Exception&) {
        return std::nullopt;
    }
}
