#pragma once

#include <QString>
#include <QStringList>

// The content server as this run addresses it: the sites, the addresses made
// from the current one (GlobalVariables::loadSetting), the pages the server
// named, and the language content is asked for in.
struct ContentSites {
    QStringList alternativeSites; // main site first
    QString stringQuilloryUrl;    // the current site's service folder
    QString stringBaseUrl;
    QString stringProxyBaseUrl;
    QString stringFullVersionUrl;
    QString stringDownloadUrl; // the download page the server named; may be empty
    QString stringTranslationLanguage;
};
