#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

class Clock;
class QJsonObject;

// The usage-analytics kit of the desktop: counted events, timed events and
// page views appended to a local file, one JSON object a line ("time",
// "kind", "name", "version", and "attributes" or "duration" in seconds).
// Nothing leaves the machine. A timed event or page view is written when it
// ends; one still open when the log goes away (the application quits) is
// written then, marked "closedAtQuit", so the file never holds an open one.
// A file that cannot be written loses the line and nothing else.
// Main thread only.
class AnalyticsLog {
public:
    AnalyticsLog(QString path, const Clock& clock, QString version);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    void event(const QString& name, const QVariantMap& attributes);
    void beginEvent(const QString& name);
    void endEvent(const QString& name);
    void beginLogPageView(const QString& page);
    void endLogPageView(const QString& page);
    // Writes every open timed event and page view as ended now.
    void closeOpen();

    const QString& path() const { return m_path; }

private:
    enum class Kind { TimedEvent, PageView };
    void begin(Kind kind, const QString& name);
    void end(Kind kind, const QString& name, bool atQuit);
    void append(QJsonObject line, qint64 atMSecs);

    QString m_path;
    const Clock& m_clock;
    QString m_version;
    // Start times of what is open, by kind and name; the newest ends first.
    QHash<QString, QList<qint64>> m_open[2];
};
