#pragma once

#include "core/QueryClient.h"

#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

class GlobalVariables;

// Registers the device with the content server's "registerDevice" service and
// applies the reply: the server feature words (saved at once), the proxy base
// address, download page, dispatch period and newest version (in memory, they
// reach the settings file with the next save), and a message to show.
// The application delegate owns one and decides when to register.
class DeviceRegistration : public QObject {
    Q_OBJECT
public:
    // The fixed parts of the two feature words; the content server uses the
    // same values (the sample server's "featureConstant16" and "featureConstant32").
    static constexpr quint16 kFeatureWordKey = 23100;
    static constexpr quint32 kFeatureWord2Key = 523124044u;

    explicit DeviceRegistration(GlobalVariables& gVars, QObject* parent = nullptr);

    // The request's form fields; an absent value leaves out only its own field.
    QueryClient::Fields parameters() const;
    void registerDevice();
    void OnCompletedQuery(const std::optional<QVariantMap>& reply, bool successed);

    // Button taps of the server's message alert. By default the second button
    // opens the stored download page.
    std::function<void(int buttonIndex)> alertButtonHandler;

    static qint64 firstFeatureWord(qint64 co, qint64 cr, qint64 cx);
    static qint64 secondFeatureWord(qint64 cr, qint64 cx, std::optional<qint64> co2);

private:
    void applyReply(const QVariantMap& reply);
    void openDownloadPage(int buttonIndex);

    GlobalVariables& gVars;
};
