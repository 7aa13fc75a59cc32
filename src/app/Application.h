#pragma once

#include "platform/DeviceInfo.h"

#include <QStringList>
#include <optional>

// Command-line options of the application.
struct ApplicationOptions {
    QStringList sites;        // main site first; defaults to the sample server
    QString bundleIdentifier; // selects the edition; empty keeps the default
    DeviceIdiom idiom = DeviceIdiom::Tablet;
    QString dataDir; // overrides the data and cache folders
    bool bundledDictionaries = true;
    // Only show the study reminder (started by the desktop's timer).
    bool showReminder = false;

    // Parses the arguments (program name first). On bad input, `error` names
    // the problem and nothing is returned; --help and --version exit.
    static std::optional<ApplicationOptions> parse(const QStringList& arguments, QString* error);
    // Applies the edition, idiom and folders to the device facts.
    void applyTo(DeviceInfo& device) const;
    // The options that start the same application again (the reminder mode
    // left out), as arguments.
    QStringList toArguments() const;
};

// Program entry: parses the command line, builds the platform layer and the
// shared state, and runs the application loop with the delegate.
class Application {
public:
    static int run(int argc, char* argv[]);
};
