/*
 * Registers the bridge and local address schemes with the web engine, and builds addresses under
 * the local scheme's fixed host. registerBeforeApplication turns on shared graphics contexts and
 * then registers the schemes. cacheAddress and resourceAddress both go through localAddress, which
 * sets only the scheme, host and path.
 */
#include "reader/ArticleSchemes.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

void ArticleSchemes::registerBeforeApplication() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    registerBeforeFirstProfile();
}

void ArticleSchemes::registerBeforeFirstProfile() {
    // A lookup of an unregistered name gives a scheme with an empty name, so this returns only on
    // a repeat call, and neither scheme is registered twice.
    if (QWebEngineUrlScheme::schemeByName(kLocalScheme).name() == kLocalScheme)
        return;
    QWebEngineUrlScheme bridge(kBridgeScheme);
    bridge.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(bridge);

    QWebEngineUrlScheme local(kLocalScheme);
    local.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(local);
}

namespace {

QUrl localAddress(const QString& path) {
    QUrl url;
    url.setScheme(ArticleSchemes::kLocalScheme);
    url.setHost(ArticleSchemes::kLocalHost);
    url.setPath(path);
    return url;
}

} // namespace

QUrl ArticleSchemes::cacheAddress(const QString& fileName) {
    return localAddress("/cache/" + fileName);
}

QUrl ArticleSchemes::resourceAddress(const QString& relativePath) {
    return localAddress("/resources/" + relativePath);
}
