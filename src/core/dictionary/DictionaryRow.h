#pragma once

#include <QString>

// One row of a dictionary's `Word` table; a NULL column reads as empty text.
// `translation` may hold the two characters backslash and "n" for a line break.
struct DictionaryRow {
    QString word;
    QString phonetic;
    QString translation;
};
