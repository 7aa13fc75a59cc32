#pragma once

#include <QObject>
#include <QVariantList>
#include <optional>

class GlobalVariables;

// The radio screen's refresh: when the radio's stamp is missing or older
// than an hour, asks the content server for the station groups, stores them,
// then asks for the streams and stores those. refreshCounter() counts the
// requests still out. Replies arrive on the main thread; this object's going
// away drops them.
class RadioRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPublisher = "RADIO";

    explicit RadioRefresh(GlobalVariables& gVars, QObject* parent = nullptr);

    // Sends the groups request unless the stamp is fresh; answers whether it did.
    bool refreshCategory();
    qint64 refreshCounter() const { return m_refreshCounter; }

    void onRefreshChannelsCompleted(const std::optional<QVariantList>& reply);
    void onRefreshRadioStationsCompleted(const std::optional<QVariantList>& reply);

signals:
    void channelsStored();
    void stationsStored();
    // The streams of a refresh that started idle arrived.
    void completed();
    // A reply could not be stored; the text says why.
    void failed(const QString& reason);
    // The groups or the streams could not be fetched (no network, the site
    // down, a reply that is not a list); what is stored stays.
    void fetchFailed();

private:
    QString stampKey() const;

    GlobalVariables& gVars;
    qint64 m_refreshCounter = 0;
};
