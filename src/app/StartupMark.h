#pragma once

#include <QObject>
#include <QString>

class QEvent;

// A hook for the start-up benchmark: with QUILLORY_STARTUP_MARK naming a
// file, the application writes "home" into it once a list first paints
// with rows, that is when the filled home list is on screen. Without the
// variable nothing is installed.
class StartupMark : public QObject {
    Q_OBJECT
public:
    static void installFromEnvironment();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StartupMark(const QString& path);
    void write();

    QString m_path;
    bool m_marked = false;
};
