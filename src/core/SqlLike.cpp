/*
 * Puts a backslash before each backslash, percent sign and underscore; "50%_a" becomes "50\%\_a".
 */
#include "core/SqlLike.h"

QString SqlLike::escaped(const QString& text) {
    QString result;
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            result += u'\\';
        result += c;
    }
    return result;
}
