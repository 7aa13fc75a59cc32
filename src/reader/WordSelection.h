#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of a text selection in the article page: which selections open
// the word popover, where the popover points, which edit actions the page
// offers, and what a shared selection says.
class WordSelection {
public:
    WordSelection() = delete;

    static constexpr int kMaxUnits = 50;    // UTF-16 units of a looked-up selection
    static constexpr int kMaxParts = 3;     // parts on the delimiter set
    static constexpr int kBelowUpToY = 120; // selections this high get the popover below
    static constexpr int kQuoteTitleMaxUnits = 10;

    // The 37 units the selection is split on (34 distinct characters).
    static const QString& delimiters();
    // Cuts at every delimiter: neighbouring delimiters give empty parts.
    static QStringList splitOnDelimiters(const QString& text);
    static bool opensPopover(const QString& selection);
    // Something to look up: a character other than a delimiter or white
    // space (a double click on the blank between words selects the blank).
    static bool holdsAWord(const QString& selection);

    // The popover hangs below the anchor with its arrow up, or stands above
    // it with its arrow down.
    enum class Arrow { Up, Down };
    struct Placement {
        QPoint anchor;
        Arrow arrow = Arrow::Up;
    };
    // From the page's "x,y,w,h" answer: nothing (the popover is hidden) when
    // it has not exactly four parts, x or y is negative, y lies below the
    // view or x + w beyond its width.
    static std::optional<Placement> placement(const QString& rectAnswer, QSize viewSize);
    // Leading digits with an optional sign; 0 when there are none.
    static int leadingInt(const QString& text);

    // The word the popover looks up: the selection's first part on the
    // delimiter set, or the whole negative contraction it begins ("won't" for
    // "won't", "won’t" and "won't go"), whose first part alone would read as
    // another word ("won": win).
    static QString lookupWord(const QString& selection);
    // The selection without the white space and punctuation around it, as a
    // double click, a drag, the keys (which take the blank before a word
    // with it) or a screen reader made it: what is looked up, stored,
    // copied and shared.
    static QString trimmed(const QString& selection);
    // The word a vocabulary change stores: the first part of the trimmed
    // selection split on spaces only, without the punctuation around it.
    static QString firstWord(const QString& selection);
    // A selection of at most 10 units is quoted after the title in corner
    // brackets; a longer one is shared alone.
    static QString shareText(const QString& selection, const QString& title);

    // The edit actions of a selection, by name ("copy:", "showDictionary:",
    // ...): yes, no, or nothing for the platform's own answer.
    static std::optional<bool> canPerformAction(const QString& action, bool hasDictionary);
};
