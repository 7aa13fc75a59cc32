#include "core/RSSTools.h"

#include "core/GlobalVariables.h"
#include "platform/Localization.h"

#include <QLocale>
#include <QTimeZone>

namespace {

// Our own date formats use Unicode letters; Qt writes "a" as "AP".
QString qtFormat(const QString& unicodeFormat) {
    QString out;
    bool quoted = false;
    for (const QChar c : unicodeFormat) {
        if (c == '\'')
            quoted = !quoted;
        out += (!quoted && c == 'a') ? QStringLiteral("AP") : QString(c);
    }
    return out;
}

} // namespace

QDateTime RSSTools::parse(const QString& date) {
    // The text is GMT: read as local time first, the hour that a spring
    // clock change skips would not exist and the date would be lost.
    const QDateTime parsed = QLocale::c().toDateTime(
        date + QStringLiteral(" UTC"), qtFormat(localized("yyyy-MM-dd HH:mm:ss")) + " t");
    if (!parsed.isValid())
        return {};
    return parsed.toUTC();
}

qint64 RSSTools::nowMSecs() {
    if (const GlobalVariables* g = GlobalVariables::getInstance())
        return g->clock().currentMSecsSinceEpoch();
    return QDateTime::currentMSecsSinceEpoch();
}

QString RSSTools::convertToLocalDate(const QString& date) {
    const QDateTime parsed = parse(date);
    if (!parsed.isValid())
        return {};
    QString text = QLocale::c().toString(parsed.toTimeZone(QTimeZone::systemTimeZone()),
                                         qtFormat(localized("MM/dd/yyyy HH:mm")));
    const QString am = localized("AM");
    const QString pm = localized("PM");
    if (am != "AM")
        text.replace("AM", am);
    if (pm != "PM")
        text.replace("PM", pm);
    return text;
}

qint64 RSSTools::howRecentOfDate(const QString& date) {
    const QDateTime parsed = parse(date);
    if (!parsed.isValid())
        return 0;
    // Integer division truncates toward zero.
    return (parsed.toMSecsSinceEpoch() - nowMSecs()) / 1000;
}

QString RSSTools::getCurrentDate() {
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(nowMSecs(), QTimeZone::utc()),
                                 qtFormat(localized("yyyy-MM-dd HH:mm:ss")));
}
