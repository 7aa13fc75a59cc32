/*
 * Runs the radio's two-step refresh. refreshCategory requests the station groups unless the stored
 * stamp is fresh. The groups reply is merged into the database and stamped, and only then are the
 * streams requested and merged. m_refreshCounter rises with each request sent and falls with each
 * reply, never below zero.
 */
#include "radio/RadioRefresh.h"

#include "core/ContentClients.h"
#include "core/ContentQuery.h"
#include "core/GlobalVariables.h"
#include "core/RefreshStamp.h"
#include "core/library/RadioLibrary.h"

RadioRefresh::RadioRefresh(GlobalVariables& globals, QObject* parent)
    : QObject(parent), gVars(globals) {}

QString RadioRefresh::stampKey() const {
    return RefreshStamp::publisherKey(kPublisher);
}

bool RadioRefresh::refreshCategory() {
    if (RefreshStamp::isFresh(
            gVars.getSettingItemValue("system", stampKey(), "", SettingType::Text),
            gVars.clock().now()))
        return false;
    // It is counted before sending, so the reply's decrement balances it.
    ++m_refreshCounter;
    const QString path = ContentQuery::path(gVars, "channels.php", {{"publisher", kPublisher}});
    gVars.contentClients().lists().jsonDownloadChannels(
        QString(kPublisher), path, this,
        [this](const std::optional<QVariantList>& reply, const QVariant&) {
            onRefreshChannelsCompleted(reply);
        });
    return true;
}

void RadioRefresh::onRefreshChannelsCompleted(const std::optional<QVariantList>& reply) {
    m_refreshCounter = qMax<qint64>(0, m_refreshCounter - 1);
    if (!reply) {
        emit fetchFailed();
        return;
    }
    // Without a database the reply is dropped: no stamp is written and the streams request is
    // never sent.
    if (!gVars.database())
        return;
    QString error;
    if (!RadioLibrary::mergeChannels(*gVars.database(), *reply, &error)) {
        emit failed(error);
        return;
    }
    // The stamp is written only after a successful merge, so a failed merge leaves the next call
    // free to try again.
    gVars.setSettingItemValue("system", stampKey(), "", RefreshStamp::format(gVars.clock().now()));
    gVars.saveUserData(1);
    emit channelsStored();
    ++m_refreshCounter;
    const QString path = ContentQuery::path(gVars, "stations.php", {});
    gVars.contentClients().lists().jsonDownloadChannels(
        QString(kPublisher), path, this,
        [this](const std::optional<QVariantList>& stations, const QVariant&) {
            onRefreshRadioStationsCompleted(stations);
        });
}

void RadioRefresh::onRefreshRadioStationsCompleted(const std::optional<QVariantList>& reply) {
    // The count before the decrement shows whether this was the only request still out. completed
    // fires only then, and before the streams are stored; an overlapping refresh holds it back.
    const qint64 counted = m_refreshCounter;
    m_refreshCounter = qMax<qint64>(0, m_refreshCounter - 1);
    if (!reply) {
        emit fetchFailed();
        return;
    }
    if (counted == 1)
        emit completed();
    if (!gVars.database())
        return;
    QString error;
    if (RadioLibrary::mergeStations(*gVars.database(), *reply, &error))
        emit stationsStored();
    else
        emit failed(error);
}
