#pragma once

#include <QDateTime>
#include <QString>

// Date texts of the content server and of the refresh stamps:
// "yyyy-MM-dd HH:mm:ss" in GMT. "Now" is the shared state's clock.
class RSSTools {
public:
    RSSTools() = delete;

    // The moment written in the system time zone as "MM/dd/yyyy HH:mm";
    // null text when the date text does not parse.
    static QString convertToLocalDate(const QString& date);
    // Whole seconds from now to the moment (negative for the past), truncated
    // toward zero; 0 when the text does not parse.
    static qint64 howRecentOfDate(const QString& date);
    // Now, written as a date text.
    static QString getCurrentDate();

private:
    static QDateTime parse(const QString& date);
    static qint64 nowMSecs();
};
