#pragma once

#include <QString>

// The editions of the program, told apart by the bundle identifier. A
// single-publisher edition enters only its own publisher and offers the full
// edition for the others; any other identifier is the full edition.
struct Edition {
    static constexpr const char* kFullEditionBundleIdentifier = "com.quillory.news";

    QString bundleIdentifier;
    QString publisherShortName; // compared exactly with publisher codes
    QString displayName;        // named in the full-version offer
    QString weChatAccountId;    // its public WeChat account, named in shares; none by default

    // The single-publisher edition with this identifier, or none.
    static const Edition* singlePublisher(const QString& bundleIdentifier);
    // The public WeChat account of the edition with this identifier, or none
    // (the full edition has none).
    static QString weChatAccountOf(const QString& bundleIdentifier);
};
