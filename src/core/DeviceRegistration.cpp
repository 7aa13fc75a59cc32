/*
 * Builds the registration form from the device, registration and site facts held in
 * GlobalVariables and sends it to "registerDevice". A failed query shows a connection alert. A
 * good reply goes to applyReply, which reads every field first and then updates memory and
 * settings one field at a time, each only when present. The server's message alert routes its taps
 * through alertButtonHandler, which openDownloadPage fills by default.
 */
#include "core/DeviceRegistration.h"

#include "core/GlobalVariables.h"
#include "core/JsonValues.h"
#include "platform/AlertView.h"
#include "platform/Localization.h"
#include "platform/UrlOpener.h"

#include <QUrl>

DeviceRegistration::DeviceRegistration(GlobalVariables& g, QObject* parent)
    : QObject(parent), gVars(g) {
    alertButtonHandler = [this](int index) { openDownloadPage(index); };
}

qint64 DeviceRegistration::firstFeatureWord(qint64 co, qint64 cr, qint64 cx) {
    // XOR of the three reply values and the key, cut to the low 16 bits: a result of 0x12345 would
    // be kept as 0x2345.
    return (co ^ cr ^ cx ^ qint64(kFeatureWordKey)) & 0xFFFF;
}

qint64 DeviceRegistration::secondFeatureWord(qint64 cr, qint64 cx, std::optional<qint64> co2) {
    // Without CO2 the second word is 0; otherwise it is the full 64-bit XOR, with no 16-bit cut.
    if (!co2)
        return 0;
    return cr ^ cx ^ *co2 ^ qint64(kFeatureWord2Key);
}

QueryClient::Fields DeviceRegistration::parameters() const {
    // The form encodes the raw model once: the server receives "%20" for a blank.
    const QueryClient::Fields all{
        {"deviceType", "ios"},
        {"model", gVars.device().stringModel},
        {"uuid", gVars.registration().stringUUID},
        {"bundleVersion", gVars.device().stringBundleVersion},
        {"bundleIdentifier", gVars.device().stringBundleIdentifier},
        {"systemVersion", gVars.device().stringSystemVersion},
        {"systemLanguage", gVars.device().stringSystemLanguage},
        {"translationLanguage", gVars.sites().stringTranslationLanguage},
        {"timeZone", gVars.device().stringTimeZone},
        {"deviceToken", gVars.registration().stringDeviceToken},
    };
    // Drops every field whose value is empty, so a device without a push token is sent with no
    // deviceToken field at all; deviceType is a non-empty literal and is always kept.
    QueryClient::Fields fields;
    for (const auto& field : all)
        if (!field.second.isEmpty())
            fields.append(field);
    return fields;
}

void DeviceRegistration::registerDevice() {
    QueryClient::queryService(parameters(), "registerDevice", this,
                              [this](const std::optional<QVariantMap>& reply, bool successed) {
                                  OnCompletedQuery(reply, successed);
                              });
}

void DeviceRegistration::OnCompletedQuery(const std::optional<QVariantMap>& reply, bool successed) {
    // A query that reports success but carries no reply is treated like a failure and shows the
    // connection alert.
    if (successed && reply) {
        applyReply(*reply);
        return;
    }
    gVars.platform().alerts->show(
        AlertView::make(localized("Connect Server Failed"),
                        localized("Please check your connection or select other server in "
                                  "setting page."),
                        localized("OK")));
}

void DeviceRegistration::applyReply(const QVariantMap& reply) {
    const QString alertMessage = JsonValues::text(reply, "alertMessage");
    const QString buttonTitle = JsonValues::text(reply, "buttonTitle");
    const QVariant newVersion = JsonValues::numberOrText(reply.value("newVersion"));
    const QString proxyBaseUrl = JsonValues::text(reply, "proxyBaseUrl");
    const QString downloadUrl = JsonValues::text(reply, "downloadUrl");
    const QVariant dispatchPeriod = JsonValues::numberOrText(reply.value("dispatchPeriod"));
    const std::optional<qint64> co = JsonValues::integer(reply.value("CO"));
    const std::optional<qint64> cr = JsonValues::integer(reply.value("CR"));
    const std::optional<qint64> cx = JsonValues::integer(reply.value("CX"));
    const std::optional<qint64> co2 = JsonValues::integer(reply.value("CO2"));
    const QVariant appId = JsonValues::numberOrText(reply.value("appId"));

    // The feature words and appId are written only when CO, CR and CX are all present, and they
    // are saved at once with saveUserData(1); a missing CO2 still writes myInformation2, as 0.
    if (co && cr && cx) {
        gVars.setSettingItemValue("system", "myInformation", {},
                                  qlonglong(firstFeatureWord(*co, *cr, *cx)));
        gVars.setSettingItemValue("system", "myInformation2", {},
                                  qlonglong(secondFeatureWord(*cr, *cx, co2)));
        if (appId.isValid())
            gVars.setSettingItemValue("system", "appId", {}, appId);
        gVars.saveUserData(1);
    }
    if (dispatchPeriod.isValid()) {
        // A dispatch period that is not an integer still reaches the settings as sent, but the
        // in-memory period becomes 0.
        gVars.registration().intDispatchPeriod = JsonValues::integer(dispatchPeriod).value_or(0);
        gVars.setSettingItemValue("system", "dispatchPeriod", {}, dispatchPeriod);
    }
    if (newVersion.isValid())
        gVars.setSettingItemValue("system", "newVersion", {}, newVersion);
    // Only a non-null text replaces the address in memory and in the settings; otherwise the
    // previous value stays.
    if (!downloadUrl.isNull()) {
        gVars.sites().stringDownloadUrl = downloadUrl;
        gVars.setSettingItemValue("system", "downloadUrl", {}, downloadUrl);
    }
    if (!proxyBaseUrl.isNull()) {
        gVars.sites().stringProxyBaseUrl = proxyBaseUrl;
        gVars.setSettingItemValue("system", "proxyBaseUrl", {}, proxyBaseUrl);
    }
    if (!alertMessage.isNull()) {
        // Cancel comes first and the server's button second, which is why openDownloadPage acts on
        // index 1; without a buttonTitle the button reads a localized OK.
        auto alert =
            AlertView::make(localized("Server Message"), alertMessage, localized("Cancel"),
                            {localized(buttonTitle.isNull() ? QString("OK") : buttonTitle)});
        alert->clickedButtonAtIndex = alertButtonHandler;
        gVars.platform().alerts->show(alert);
    }
}

void DeviceRegistration::openDownloadPage(int buttonIndex) {
    // The address is read at tap time, so a reply without downloadUrl still opens the one an
    // earlier reply stored; an empty address opens nothing.
    if (buttonIndex == 1 && !gVars.sites().stringDownloadUrl.isEmpty())
        gVars.platform().urls->openUrl(QUrl(gVars.sites().stringDownloadUrl));
}
