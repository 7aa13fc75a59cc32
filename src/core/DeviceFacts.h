#pragma once

#include <QString>

// What start-up learns of the machine and the installed application; read
// once (GlobalVariables::loadSystemVariables) and not changed after.
struct DeviceFacts {
    QString stringTimeZone; // seconds east of UTC
    QString stringSystemVersion;
    QString stringModel; // raw; requests percent-encode it
    QString stringSystemLanguage;
    QString stringBundleVersion;
    QString stringBundleIdentifier;
    QString stringBundleResourcesPath;
    QString stringDocumentPath; // ends with "/"
    QString stringCachesPath;   // ends with "/"
};
