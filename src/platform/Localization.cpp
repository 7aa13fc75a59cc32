/*
 * Turns English keys into translated text and fills placeholders in translated formats.
 * formatWithArgs copies the format one character at a time. Each recognised specifier takes the
 * next argument in order, and escapes and unknown specifiers take none. An argument's text comes
 * from argumentText, and width padding is applied last.
 */
#include "platform/Localization.h"

#include <QCoreApplication>

QString localized(const char* english) {
    return QCoreApplication::translate("Localizable", english);
}

// The QString key goes through UTF-8, so both overloads look up the same entry.
QString localized(const QString& english) { return localized(english.toUtf8().constData()); }

namespace {

// Strings pass as they are, byte arrays are decoded as UTF-8 and URLs give their full string form;
// any other type falls to QVariant::toString, which is empty for types it cannot convert.
QString argumentText(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    if (value.metaType().id() == QMetaType::QUrl)
        return value.toUrl().toString();
    return value.toString();
}

} // namespace

QString formatWithArgs(const QString& format, const QVariantList& args) {
    QString out;
    out.reserve(format.size() + 16);
    int next = 0;
    const int n = int(format.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        // A lone '%' at the very end of the format is copied as plain text.
        if (c != u'%' || i + 1 >= n) {
            out += c;
            continue;
        }
        int j = i + 1;
        // "%%" writes one percent sign and uses no argument.
        if (format[j] == u'%') {
            out += u'%';
            i = j;
            continue;
        }
        bool zeroPad = false;
        // A leading 0 only turns on zero padding, and the digits after it are the width: "%05d"
        // gives zeroPad with width 5.
        if (format[j] == u'0') {
            zeroPad = true;
            ++j;
        }
        int width = 0;
        while (j < n && format[j].isDigit())
            width = width * 10 + format[j++].digitValue();
        int precision = -1;
        if (j < n && format[j] == u'.') {
            ++j;
            precision = 0;
            while (j < n && format[j].isDigit())
                precision = precision * 10 + format[j++].digitValue();
        }
        // Length modifiers are skipped, so "%ld" and "%qd" read as "%d".
        while (j < n && (format[j] == u'l' || format[j] == u'h' || format[j] == u'q'))
            ++j;
        // A specifier cut off by the end of the format is copied as it stands, from its '%' on.
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        const QChar conv = format[j];
        // A missing argument is an invalid QVariant, which gives an empty piece that is still
        // padded with spaces to the width.
        const QVariant arg = next < args.size() ? args[next] : QVariant();
        QString piece;
        bool known = true;
        if (conv == u'@' || conv == u's') {
            piece = arg.isValid() ? argumentText(arg) : QString();
        } else if (conv == u'd' || conv == u'i' || conv == u'u') {
            piece = arg.isValid() ? QString::number(arg.toLongLong()) : QString();
        } else if (conv == u'f') {
            // Without a precision, six decimals are used; "%.2f" with 3.14159 gives "3.14".
            piece = arg.isValid() ? QString::number(arg.toDouble(), 'f', precision < 0 ? 6 : precision)
                                  : QString();
        } else {
            known = false;
        }
        // An unknown conversion is copied with its flags and does not advance `next`, so the
        // following specifier still gets this argument.
        if (!known) {
            out += format.mid(i, j - i + 1);
            i = j;
            continue;
        }
        ++next;
        // Zero padding applies only to a present argument and never to %@, and the zeros go after
        // a minus sign: -5 with "%04d" gives piece "-5", and "-" plus "5" right-justified to 3
        // gives "-005". A piece already wider than the width is kept whole.
        if (piece.size() < width)
            piece = (arg.isValid() && zeroPad && conv != u'@')
                        ? (piece.startsWith(u'-') ? u'-' + piece.mid(1).rightJustified(width - 1, u'0')
                                                  : piece.rightJustified(width, u'0'))
                        : piece.rightJustified(width, u' ');
        out += piece;
        i = j;
    }
    return out;
}
