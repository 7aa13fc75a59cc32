/*
 * Builds the script snippets run in the article page, formatting numbers and escaping text so that
 * the page's functions receive exactly the values passed.
 */
#include "reader/ArticlePageScript.h"

QString ArticlePageScript::showLoadingMessage(const QString& message) {
    return "showLoadingMessage(" + stringLiteral(message) + ")";
}

QString ArticlePageScript::updateCurrentTime(double seconds) {
    // asprintf formats in the C locale: %f writes six decimals after a ".", so 12.5 becomes
    // 12.500000.
    return QString::asprintf("updateCurrentTime(%f)", seconds);
}

QString ArticlePageScript::updateCurrentTimeAfterRotation(double seconds) {
    return QString::asprintf("lastSection = 0;\nupdateCurrentTime(%f);", seconds);
}

QString ArticlePageScript::setScrollSpeed(int speed) {
    return QString::asprintf("setScrollSpeed(%d)", speed);
}

QString ArticlePageScript::seek(double seconds) {
    // The seconds reach seek as a quoted string, e.g. seek('3.000000').
    return QString::asprintf("seek('%f')", seconds);
}

QString ArticlePageScript::displayTranslation(bool on) {
    return on ? "displayTranslation = true; hideTranslation();"
              : "displayTranslation = false; hideTranslation();";
}

QString ArticlePageScript::stringLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\\':
            out += "\\\\";
            break;
        case '\'':
            out += "\\'";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        // Only a "/" that follows "<" is escaped, so "</script>" becomes "<\/script>" and other
        // slashes stay as they are.
        case '/':
            // "</script>" must not close a script block the text ends up in.
            out += (i > 0 && text[i - 1] == '<') ? QStringLiteral("\\/") : QStringLiteral("/");
            break;
        // U+2028 and U+2029 end string literals in older script parsers, so they are escaped like
        // control characters.
        case 0x2028:
        case 0x2029:
            out += QString::asprintf("\\u%04x", unsigned(c.unicode()));
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QString::asprintf("\\u%04x", unsigned(c.unicode()));
            else
                out += c;
        }
    }
    out += '\'';
    return out;
}
