#pragma once

#include <QStringList>

// Command-line options of the application.
struct ApplicationOptions {
    QStringList sites;        // main site first; defaults to the sample server
    QString bundleIdentifier; // selects the edition
    QString idiom;            // "phone" or "tablet"
    QString dataDir;          // overrides the data and cache folders
};

// Program entry: parses the command line, builds the platform layer and the
// shared state, and runs the application loop with the delegate.
class Application {
public:
    static constexpr const char* kDefaultSite = "http://127.0.0.1:8765";
    static int run(int argc, char* argv[]);
};
