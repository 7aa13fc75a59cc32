#pragma once

#include <QString>
#include <QUrl>

// The two address schemes of the article page.
//  - "jsbridge": the page calls the application by navigating to
//    jsBridge://<object>/<function>?...; the navigation is always vetoed.
//  - "qlcache": the page, the cached pictures and the bundle resources, so
//    that a page never needs file access:
//      qlcache://app/cache/<name>           the filled page, a cached file, or
//                                           else the bundle resource of that name
//      qlcache://app/resources/<path>       a bundle resource
//    A page address has five "/" parts, so it never reads as a bridge call.
class ArticleSchemes {
public:
    static constexpr const char* kBridgeScheme = "jsbridge";
    static constexpr const char* kLocalScheme = "qlcache";
    static constexpr const char* kLocalHost = "app";

    // Registers both schemes with the web engine and lets it share its
    // graphics context. Call once, before the QApplication exists.
    static void registerBeforeApplication();
    // Registers both schemes unless they are; the engine takes them until it
    // starts (its first profile), also after the QApplication exists.
    static void registerBeforeFirstProfile();

    static QUrl cacheAddress(const QString& fileName);
    static QUrl resourceAddress(const QString& relativePath);
};
