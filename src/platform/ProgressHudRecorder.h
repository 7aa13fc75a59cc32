#pragma once

#include "platform/ProgressHud.h"

#include <QPointer>
#include <vector>

// Lets tests see every overlay that was asked to hide after a delay: while a
// recorder exists, each ProgressHud::hideAfterDelay appends what the overlay
// showed. One recorder at a time; main thread only.
class ProgressHudRecorder {
public:
    struct Record {
        QString text;
        ProgressHud::Mode mode;
        int yOffset;
        int margin;
        double delaySeconds;
        QPointer<QWidget> view;
    };

    ProgressHudRecorder();
    ~ProgressHudRecorder();
    ProgressHudRecorder(const ProgressHudRecorder&) = delete;
    ProgressHudRecorder& operator=(const ProgressHudRecorder&) = delete;

    static ProgressHudRecorder* current();
    void record(const ProgressHud& hud);

    QStringList texts() const;
    std::vector<Record> shown;
};
