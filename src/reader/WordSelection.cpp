/*
 * Static rules applied to the text of a selection and to the page's answers about it. Splitting on
 * the delimiter set drives opensPopover and lookupWord, and the set also feeds holdsAWord and
 * trimmed. placement reads the page's comma-separated rectangle with leadingInt, a lenient integer
 * parser. canPerformAction maps edit action names to fixed answers.
 */
#include "reader/WordSelection.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

const QString& WordSelection::delimiters() {
    // The static string is built on the first call and then returned by reference to every caller.
    static const QString text = QString::fromUtf16(
        u" ,\"'.;!(){}[]<>/?+*&^%$#@\\_\uFF0C\u3002\uFF01\u201C\u201D{}\u3010\u3011'");
    return text;
}

QStringList WordSelection::splitOnDelimiters(const QString& text) {
    QStringList parts;
    QString part;
    // Example: "a,,b" gives "a", "" and "b". Empty text gives a single empty part, so there is
    // always at least one part, which lookupWord's first() relies on.
    for (const QChar c : text) {
        if (delimiters().contains(c)) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

bool WordSelection::opensPopover(const QString& selection) {
    // Both limits must hold. "one two three four" splits on its spaces into 4 parts and opens no
    // popover.
    return selection.size() <= kMaxUnits && splitOnDelimiters(selection).size() <= kMaxParts;
}

bool WordSelection::holdsAWord(const QString& selection) {
    return std::any_of(selection.begin(), selection.end(),
                       [](QChar c) { return !c.isSpace() && !delimiters().contains(c); });
}

// Skips leading white space, reads one optional sign, then reads digits up to the first non-digit.
// "  -12px" gives -12 and "abc" gives 0. The value grows in qint64 and is checked after each
// digit, so it saturates at the int limits instead of overflowing.
int WordSelection::leadingInt(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

std::optional<WordSelection::Placement> WordSelection::placement(const QString& rectAnswer,
                                                                 QSize viewSize) {
    const QStringList parts = rectAnswer.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    // The values are widened to qint64 so x + w cannot overflow.
    const qint64 x = leadingInt(parts[0]);
    const qint64 y = leadingInt(parts[1]);
    const qint64 w = leadingInt(parts[2]);
    const qint64 h = leadingInt(parts[3]);
    if (x < 0 || y < 0 || y > viewSize.height() || x + w > viewSize.width())
        return std::nullopt;
    // In a 400 by 800 view, "10,100,80,20" has y 100 at most 120, so it gives anchor (50, 120)
    // with the arrow up. "10,300,80,20" gives anchor (50, 300) with the arrow down.
    if (y <= kBelowUpToY)
        return Placement{QPoint(int(x + w / 2), int(y + h)), Arrow::Up};
    return Placement{QPoint(int(x + w / 2), int(y)), Arrow::Down};
}

QString WordSelection::lookupWord(const QString& selection) {
    // The pattern matches letters ending in n, an apostrophe or right single quote, then t, with
    // no letter after it. Matching ignores case, and the result uses an ASCII apostrophe, so
    // "Don’t" gives "Don't".
    static const QRegularExpression contraction(
        QString::fromUtf16(u"^(\\p{L}+n)['\u2019](t)(?!\\p{L})"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = contraction.match(selection);
    if (match.hasMatch())
        return match.captured(1) + u'\'' + match.captured(2);
    return splitOnDelimiters(selection).first();
}

QString WordSelection::trimmed(const QString& selection) {
    // Characters are stripped from both ends while they are white space, Unicode punctuation or
    // delimiters; characters inside are kept. ", hello!! " gives "hello", and a selection made
    // only of punctuation gives an empty string.
    const auto around = [](QChar c) {
        return c.isSpace() || c.isPunct() || delimiters().contains(c);
    };
    qsizetype begin = 0;
    qsizetype end = selection.size();
    while (begin < end && around(selection[begin]))
        ++begin;
    while (end > begin && around(selection[end - 1]))
        --end;
    return selection.mid(begin, end - begin);
}

QString WordSelection::firstWord(const QString& selection) {
    // The second trim removes punctuation that was inside the first part: "word, next" becomes
    // "word," and then "word".
    return trimmed(trimmed(selection).section(u' ', 0, 0));
}

QString WordSelection::shareText(const QString& selection, const QString& title) {
    // The length is counted in UTF-16 units. The two-string arg fills both places in one pass, so
    // a "%1" inside the title is not replaced again.
    if (selection.size() <= kQuoteTitleMaxUnits)
        return QString::fromUtf16(u"\u300A%1\u300B%2").arg(title, selection);
    return selection;
}

// The checks run in order. "showDictionary:" is always refused. The five copy, define, vocabulary
// and share actions are offered only without a dictionary. Five editing actions are refused. Any
// other name gets no answer.
std::optional<bool> WordSelection::canPerformAction(const QString& action, bool hasDictionary) {
    if (action == "showDictionary:")
        return false;
    if (action == "_define:" || action == "copy:" || action == "addToVocabulary:" ||
        action == "shareToFriends:" || action == "_share:")
        return !hasDictionary;
    if (action == "cut:" || action == "selectAll:" || action == "_addShortcut:" ||
        action == "paste:" || action == "select:")
        return false;
    return std::nullopt;
}
