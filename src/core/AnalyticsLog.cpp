/*
 * Appends analytics records to a local file as compact JSON lines. Plain events are written at
 * once. Timed events and page views keep their start times in m_open until they end, and each is
 * then written with its start time and duration. closeOpen, which the destructor calls, ends
 * whatever is still open and marks it closedAtQuit.
 */
#include "core/AnalyticsLog.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* kindName(int kind) {
    // Kind 0 is TimedEvent and kind 1 is PageView, in the enum's order.
    return kind == 0 ? "timedEvent" : "pageView";
}
} // namespace

AnalyticsLog::AnalyticsLog(QString path, const Clock& clock, QString version)
    : m_path(std::move(path)), m_clock(clock), m_version(std::move(version)) {}

AnalyticsLog::~AnalyticsLog() {
    closeOpen();
}

void AnalyticsLog::event(const QString& name, const QVariantMap& attributes) {
    QJsonObject line{{"kind", "event"}, {"name", name}};
    if (!attributes.isEmpty())
        line.insert("attributes", QJsonObject::fromVariantMap(attributes));
    append(line, m_clock.currentMSecsSinceEpoch());
}

void AnalyticsLog::beginEvent(const QString& name) {
    begin(Kind::TimedEvent, name);
}

void AnalyticsLog::endEvent(const QString& name) {
    end(Kind::TimedEvent, name, false);
}

void AnalyticsLog::beginLogPageView(const QString& page) {
    begin(Kind::PageView, page);
}

void AnalyticsLog::endLogPageView(const QString& page) {
    end(Kind::PageView, page, false);
}

void AnalyticsLog::closeOpen() {
    for (Kind kind : {Kind::TimedEvent, Kind::PageView}) {
        auto& open = m_open[int(kind)];
        // Each call to end removes one start time, so every open entry, including repeated begins
        // of the same name, is written.
        while (!open.isEmpty())
            end(kind, open.begin().key(), true);
    }
}

void AnalyticsLog::begin(Kind kind, const QString& name) {
    // Repeated begins of one name stack their start times.
    m_open[int(kind)][name].append(m_clock.currentMSecsSinceEpoch());
}

void AnalyticsLog::end(Kind kind, const QString& name, bool atQuit) {
    auto& open = m_open[int(kind)];
    auto found = open.find(name);
    if (found == open.end())
        return; // ended without a begin: nothing to measure
    // The newest begin is ended first, and the name is dropped once its list is empty.
    const qint64 began = found->takeLast();
    if (found->isEmpty())
        open.erase(found);
    const qint64 now = m_clock.currentMSecsSinceEpoch();
    QJsonObject line{{"kind", kindName(int(kind))},
                     {"name", name},
                     {"duration", double(qMax<qint64>(0, now - began)) / 1000.0}};
    if (atQuit)
        line.insert("closedAtQuit", true);
    // The line's "time" is when the event began, not when it ended.
    append(line, began);
}

void AnalyticsLog::append(QJsonObject line, qint64 atMSecs) {
    line.insert("time",
                QDateTime::fromMSecsSinceEpoch(atMSecs, Qt::UTC).toString(Qt::ISODateWithMs));
    line.insert("version", m_version);
    // The file is opened for each line, so a failed open loses only that line.
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}
