#pragma once

#include <QString>
#include <QtGlobal>

// What this device registers with the content server, and what the server
// answered (DeviceRegistration).
struct RegistrationFacts {
    QString stringUUID; // kept in the settings; made once from the device identifier
    QString stringDeviceToken;
    qint64 intDispatchPeriod = 0;
    quint64 timeLastRegisterDevice = 0; // seconds since the epoch; 0 before the first
};
